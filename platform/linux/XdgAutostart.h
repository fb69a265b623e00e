#pragma once

#include "platform/Autostart.h"

// An entry in $XDG_CONFIG_HOME/autostart, which every desktop following the XDG Autostart
// specification starts at login.
class XdgAutostart final : public Autostart
{
public:
    // The entry's path in the user's configuration folder at the time of the call.
    static QString entryPath();
    // The entry's text, following the Desktop Entry specification.
    static QByteArray entryText(const QString& programPath, const QString& workingFolder);

    bool isEnabled() const override;
    Result enable(const QString& programPath, const QString& workingFolder) override;
    Result disable() override;
};
