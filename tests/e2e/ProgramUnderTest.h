#pragma once

#include <functional>
#include <memory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the real tavelin binary in a home folder of its own (documents folder, runtime folder for the
// single-instance lock, cache), so tests never touch the user's files.
class ProgramUnderTest
{
public:
    ProgramUnderTest();

    QString home() const { return m_home.path(); }
    QString documents() const { return m_home.path() + QStringLiteral("/Documents/"); }

    // An environment variable that the processes started from now on get, such as a font or scale.
    void setVariable(const QString& name, const QString& value) { m_variables.insert(name, value); }

    // Writes a file into the documents folder (the program's data folder).
    void writeDocument(const QString& name, const QByteArray& bytes) const;

    // Starts one more process of the program; they all share this home folder. display: an X display
    // other than the test's own. The set-up runs in the new process just before the program takes it
    // over (to set a resource limit, say).
    QProcess& start(const QStringList& arguments = {}, const QString& display = QString(),
                    std::function<void()> childSetUp = {});
    QProcess& process(int index) { return *m_processes.at(index); }

    // Windows (X11 ids) that the process with this PID has mapped, found with xdotool.
    static QStringList visibleWindows(qint64 pid, const QString& namePattern = QStringLiteral("."));
    static bool xdotool(const QStringList& arguments, QString* output = nullptr);

private:
    QTemporaryDir m_home;
    QProcessEnvironment m_variables;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
