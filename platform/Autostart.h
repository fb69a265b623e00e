#pragma once

#include <QString>

// The user's choice to have the program started when they log in, kept where the desktop looks for
// it. The answers carry an error, empty on success, otherwise the line for the error log.
class Autostart
{
public:
    struct Result
    {
        QString error;

        bool ok() const { return error.isEmpty(); }
    };

    virtual ~Autostart() = default;

    // The desktop will start the program at the next login.
    virtual bool isEnabled() const = 0;
    // Starts programPath with --minimized at login, in workingFolder when that is not empty.
    virtual Result enable(const QString& programPath, const QString& workingFolder) = 0;
    virtual Result disable() = 0;
};
