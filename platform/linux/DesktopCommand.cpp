/*
 * Runs a desktop tool under QProcess with no input and in its own process group, and turns every
 * failure into a std::runtime_error whose message names the tool and its first argument. run()
 * reports any exit code; runChecked() builds on it, also refuses a nonzero exit code, and returns
 * only standard output.
 */
#include "platform/linux/DesktopCommand.h"

#include <QProcess>
#include <signal.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Only the first argument goes into messages, e.g. "gsettings set", so a long script or a picture
// path stays out of the error text.
QString describe(const QString& program, const QStringList& arguments)
{
    QString text = program;
    if (!arguments.isEmpty())
        text += QLatin1Char(' ') + arguments.first();
    return text;
}

std::runtime_error failure(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

} // namespace

DesktopCommand::DesktopCommand(QString program, std::chrono::milliseconds timeLimit)
    : m_program(std::move(program)), m_timeLimit(timeLimit)
{
}

DesktopCommandResult DesktopCommand::run(const QStringList& arguments) const
{
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(arguments);
    // Input is empty, so a tool that asks for input reads end of file instead of waiting out the
    // limit.
    process.setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so that stopping a tool that hangs also stops whatever it started
    // (a script's sleep, a D-Bus client's helper) instead of leaving it behind.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    if (!process.waitForStarted(static_cast<int>(m_timeLimit.count())))
        throw failure(QStringLiteral("Could not start %1: %2").arg(m_program, process.errorString()));

    // On a timeout the whole group is killed through the negative process id, then the tool
    // itself, and it is reaped for up to a second before the error is thrown.
    if (!process.waitForFinished(static_cast<int>(m_timeLimit.count()))) {
        const qint64 processId = process.processId();
        if (processId > 0)
            ::kill(-static_cast<pid_t>(processId), SIGKILL);
        process.kill();
        process.waitForFinished(1000);
        throw failure(QStringLiteral("%1 did not answer within %2 ms and was stopped")
                          .arg(describe(m_program, arguments))
                          .arg(m_timeLimit.count()));
    }
    if (process.exitStatus() != QProcess::NormalExit)
        throw failure(QStringLiteral("%1 stopped abnormally").arg(describe(m_program, arguments)));

    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QByteArray DesktopCommand::runChecked(const QStringList& arguments) const
{
    DesktopCommandResult result = run(arguments);
    if (result.exitCode != 0)
        throw failure(QStringLiteral("%1 failed with exit code %2: %3")
                          .arg(describe(m_program, arguments))
                          .arg(result.exitCode)
                          .arg(QString::fromUtf8(result.standardError).trimmed()));
    return result.standardOutput;
}
