/*
 * Runs the program under test against a private home folder. The constructor prepares Documents
 * and a runtime directory inside m_home. start() launches each process with HOME and the XDG
 * variables pointing there, plus any extra variables, and keeps every process in m_processes. The
 * xdotool helpers run that command to look up windows by process and name.
 */
#include "e2e/ProgramUnderTest.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

ProgramUnderTest::ProgramUnderTest()
{
    QDir(m_home.path()).mkpath(QStringLiteral("Documents"));
    QDir(m_home.path()).mkpath(QStringLiteral("runtime"));
    // XDG_RUNTIME_DIR must be accessible to its owner only, which these three owner bits (mode
    // 0700) give.
    QFile::setPermissions(m_home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void ProgramUnderTest::writeDocument(const QString& name, const QByteArray& bytes) const
{
    QFile file(documents() + name);
    // A file that cannot be opened is silently not written.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
    }
}

QProcess& ProgramUnderTest::start(const QStringList& arguments, const QString& display,
                                  std::function<void()> childSetUp)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path() + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.path() + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), documents());
    // m_variables goes in after the defaults, so a test can override HOME or any XDG value. A
    // non-empty display argument is inserted last and wins over both.
    environment.insert(m_variables);
    if (!display.isEmpty()) {
        environment.insert(QStringLiteral("DISPLAY"), display);
    }
    process->setProcessEnvironment(environment);
    process->setProgram(QStringLiteral(TAVELIN_BINARY));
    process->setArguments(arguments);
    if (childSetUp) {
        // The modifier runs in the child after fork and before the program is executed.
        process->setChildProcessModifier(childSetUp);
    }
    process->start();
    // The result of waitForStarted is ignored; a failed start shows only through the returned
    // QProcess's state and error.
    process->waitForStarted();
    // unique_ptr keeps each QProcess at a fixed address, so the returned reference stays valid
    // when later start() calls grow the vector.
    m_processes.push_back(std::move(process));
    return *m_processes.back();
}

bool ProgramUnderTest::xdotool(const QStringList& arguments, QString* output)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // A run longer than 10 s is killed and reaped, and counts as failure.
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    if (output) {
        *output = QString::fromUtf8(tool.readAllStandardOutput());
    }
    const bool succeeded = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!succeeded) {
        qWarning().noquote() << "xdotool" << arguments.join(QLatin1Char(' '))
                             << "failed:" << tool.readAllStandardError();
    }
    return succeeded;
}

QStringList ProgramUnderTest::visibleWindows(qint64 pid, const QString& namePattern)
{
    QString output;
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
             QString::number(pid), QStringLiteral("--name"), namePattern},
            &output);
    // xdotool prints one window id per line, so a failed or empty search gives an empty list.
    return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
