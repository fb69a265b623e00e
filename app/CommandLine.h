#pragma once

#include <QString>
#include <QStringList>

// How the user asked the program to start.
struct StartOptions
{
    bool showSplash = true;
    // Into the tray where the desktop has one, otherwise minimised to the task bar.
    bool startMinimized = false;
};

// The command line, read before the program makes its application object, any window or its
// single-instance lock: --help and --version answer on standard output and end the process, an
// unknown option or argument ends it with status 2 and the usage on standard error.
class CommandLine
{
public:
    static constexpr int UsageErrorStatus = 2;

    // arguments: the whole command line, the program's name first.
    static CommandLine read(const QStringList& arguments);
    static CommandLine read(int argc, char* argv[]);

    // The process ends with the answer instead of starting the program.
    bool endsHere() const { return m_endsHere; }
    // Prints the answer where it belongs and returns the process's exit status.
    int printAnswer() const;

    StartOptions options() const { return m_options; }

private:
    StartOptions m_options;
    bool m_endsHere = false;
    int m_exitStatus = 0;
    QString m_standardOutput;
    QString m_standardError;
};
