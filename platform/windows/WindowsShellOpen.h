#pragma once

#include "platform/ShellOpen.h"

// Opens with ShellExecuteW and the verb "open", and asks the file associations which program opens
// a type, as Explorer does.
class WindowsShellOpen final : public ShellOpen
{
public:
    bool open(const QString& target) override;
    bool hasApplicationFor(const QString& mimeType) override;
};
