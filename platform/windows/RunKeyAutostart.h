#pragma once

#include "platform/Autostart.h"

// A value named Tavelin under the Run key of the current user, which Windows starts at login.
class RunKeyAutostart final : public Autostart
{
public:
    bool isEnabled() const override;
    // The Run key has no working folder: the program starts in the system's default one.
    Result enable(const QString& programPath, const QString& workingFolder) override;
    Result disable() override;
};
