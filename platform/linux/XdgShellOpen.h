#pragma once

#include "platform/ShellOpen.h"

// Opens through the desktop's own opener, and asks xdg-mime which application the desktop names.
class XdgShellOpen final : public ShellOpen
{
public:
    bool open(const QString& target) override;
    bool hasApplicationFor(const QString& mimeType) override;
};
