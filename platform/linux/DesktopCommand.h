#pragma once

#include <chrono>
#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs one desktop tool (gsettings, xfconf-query, a D-Bus client) without a shell: the arguments go to
// the program as they are, so a picture path can never become part of a command line. A tool that does
// not answer within the limit is stopped together with everything it started.
struct DesktopCommandResult
{
    int exitCode = 0;
    QByteArray standardOutput;
    QByteArray standardError;
};

class DesktopCommand
{
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit{5000};

    explicit DesktopCommand(QString program, std::chrono::milliseconds timeLimit = defaultTimeLimit);

    const QString& program() const { return m_program; }

    // Throws std::runtime_error when the program cannot start, crashes or runs out of time.
    DesktopCommandResult run(const QStringList& arguments) const;

    // As run(), and also throws when the program reports failure through its exit code.
    QByteArray runChecked(const QStringList& arguments) const;

private:
    QString m_program;
    std::chrono::milliseconds m_timeLimit;
};
