#pragma once

#include "platform/Autostart.h"

// An entry in $XDG_CONFIG_HOME/autostart, which every desktop that follows the freedesktop.org
// autostart rules starts at login.
class XdgAutostart final : public Autostart
{
public:
    // The entry's path in the user's configuration folder at the time of the call.
    static QString entryPath();
    // The entry's text, in the freedesktop.org desktop entry format.
    static QByteArray entryText(const QString& programPath, const QString& workingFolder);

    bool isEnabled() const override;
    Result enable(const QString& programPath, const QString& workingFolder) override;
    Result disable() override;
};
