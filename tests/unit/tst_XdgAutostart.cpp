/*
 * Checks the login start entry that XdgAutostart writes, with XDG_CONFIG_HOME pointed at a
 * temporary folder for the whole run and that folder emptied after each test. Each written entry
 * is checked twice: desktop-file-validate judges it, and small helpers read single key lines back
 * from it. Data rows trace how the program path is quoted and escaped into Exec, TryExec and Path.
 * Other tests plant hand-written entries to see how isEnabled reads them. Others put a file or a
 * folder in the way to see refusals come back as error results.
 */
#include "platform/linux/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// desktop-file-validate's verdict: empty when the entry is a valid freedesktop.org desktop entry.
QString validatorComplaints(const QString& path)
{
    // Returns an empty string only when the validator ran, exited with status zero and printed
    // nothing, so callers can compare the result with an empty QString.
    QProcess validator;
    validator.start(QStringLiteral("desktop-file-validate"), {path});
    // Waits up to 30 seconds. A timeout or a failed start becomes a non-empty message, so the
    // comparison fails instead of passing on a validator that never ran.
    if (!validator.waitForFinished(30000)) {
        return QStringLiteral("desktop-file-validate did not run: ") + validator.errorString();
    }
    // Standard output and standard error are joined, so a warning printed on either stream counts
    // as a complaint.
    const QString output =
        QString::fromUtf8(validator.readAllStandardOutput() + validator.readAllStandardError()).trimmed();
    // A non-zero status that printed nothing still yields text, so a silent failure cannot read as
    // a clean verdict.
    if (validator.exitCode() != 0 && output.isEmpty()) {
        return QStringLiteral("desktop-file-validate failed with status %1").arg(validator.exitCode());
    }
    return output;
}

// Reads the file as UTF-8 and splits it into lines, dropping blank lines. A file that cannot be
// opened gives an empty list.
QStringList entryLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Returns the first line that starts with the key followed directly by '=', or a null string when
// there is none. "Path" therefore does not match a "PathX=" line, and "Hidden = true" is not found
// under "Hidden".
QString keyLine(const QStringList& lines, const QString& key)
{
    for (const QString& line : lines) {
        if (line.startsWith(key + QLatin1Char('='))) {
            return line;
        }
    }
    return QString();
}

// Creates the parent folders first, so an entry can be planted before any autostart folder exists.
// Succeeds only if the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class tst_XdgAutostart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_configHome;
    // XDG_CONFIG_HOME as it was before the run, put back by cleanupTestCase.
    QByteArray m_savedConfigHome;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_configHome.isValid());
        m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        // Set before any test asks XdgAutostart for its path, so every entry lands in the
        // temporary folder and never in the real one.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome.path()));
        // A missing validator fails the run here, once, instead of failing every validation later.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty(),
                 "desktop-file-validate (desktop-file-utils) is installed");
    }

    void cleanupTestCase() { qputenv("XDG_CONFIG_HOME", m_savedConfigHome); }

    void cleanup()
    {
        // Removes the whole config home and recreates it empty, so each test starts without an
        // autostart folder. refusedChangesComeBackAsErrors also calls this in the middle of its
        // own steps.
        QDir(m_configHome.path()).removeRecursively();
        QDir().mkpath(m_configHome.path());
    }

    void entryPathFollowsTheConfigHome()
    {
        QCOMPARE(XdgAutostart::entryPath(),
                 m_configHome.path() + QStringLiteral("/autostart/tavelin.desktop"));
    }

    void enableWritesAValidEntryAndDisableRemovesIt_data()
    {
        QTest::addColumn<QString>("programPath");
        QTest::addColumn<QString>("workingFolder");
        QTest::addColumn<QString>("execLine");
        QTest::addColumn<QString>("tryExecLine");
        QTest::addColumn<QString>("pathLine");

        // Exec quotes the program and appends --minimized, while TryExec and Path hold the values
        // unquoted.
        QTest::newRow("plain") << QStringLiteral("/usr/bin/tavelin") << QStringLiteral("/usr/share/tavelin")
                               << QStringLiteral("Exec=\"/usr/bin/tavelin\" --minimized")
                               << QStringLiteral("TryExec=/usr/bin/tavelin")
                               << QStringLiteral("Path=/usr/share/tavelin");
        // An empty working folder means no Path key at all, which keyLine reports as a null
        // string.
        QTest::newRow("blanks stay one argument")
            << QStringLiteral("/home/walter/My Programs/tavelin") << QString()
            << QStringLiteral("Exec=\"/home/walter/My Programs/tavelin\" --minimized")
            << QStringLiteral("TryExec=/home/walter/My Programs/tavelin") << QString();
        // A variable or a command in the path must never be expanded by the desktop at login.
        QTest::newRow("dollar and backtick are escaped")
            << QStringLiteral("/opt/$HOME/`reboot`/tavelin") << QString()
            << QStringLiteral("Exec=\"/opt/\\\\$HOME/\\\\`reboot\\\\`/tavelin\" --minimized")
            << QStringLiteral("TryExec=/opt/$HOME/`reboot`/tavelin") << QString();
        // Each backslash pair in the C++ source is one backslash in the text. In Exec, quoting
        // turns a quote into \" and a backslash into \\, and the file's string escaping doubles
        // every backslash again. One backslash in the path thus becomes four in Exec but two in
        // the unquoted TryExec.
        QTest::newRow("quote and backslash are escaped")
            << QStringLiteral("/opt/say \"hi\"\\tavelin") << QString()
            << QStringLiteral("Exec=\"/opt/say \\\\\"hi\\\\\"\\\\\\\\tavelin\" --minimized")
            << QStringLiteral("TryExec=/opt/say \"hi\"\\\\tavelin") << QString();
        // A percent sign is doubled in Exec so it is not read as a field code such as %u. It stays
        // single in TryExec and Path, where no field codes apply.
        QTest::newRow("percent is no field code")
            << QStringLiteral("/opt/100%u/tavelin") << QStringLiteral("/opt/100%u")
            << QStringLiteral("Exec=\"/opt/100%%u/tavelin\" --minimized")
            << QStringLiteral("TryExec=/opt/100%u/tavelin") << QStringLiteral("Path=/opt/100%u");
        // A newline in the path is written as a backslash followed by n in every key, so each key
        // stays on one physical line.
        QTest::newRow("line break stays in the value")
            << QStringLiteral("/opt/two\nlines/tavelin") << QString()
            << QStringLiteral("Exec=\"/opt/two\\nlines/tavelin\" --minimized")
            << QStringLiteral("TryExec=/opt/two\\nlines/tavelin") << QString();
    }

    void enableWritesAValidEntryAndDisableRemovesIt()
    {
        QFETCH(QString, programPath);
        QFETCH(QString, workingFolder);
        QFETCH(QString, execLine);
        QFETCH(QString, tryExecLine);
        QFETCH(QString, pathLine);

        XdgAutostart autostart;
        // Starts disabled because cleanup emptied the config home.
        QVERIFY(!autostart.isEnabled());
        const Autostart::Result enabled = autostart.enable(programPath, workingFolder);
        QVERIFY2(enabled.ok(), qPrintable(enabled.error));
        QVERIFY(autostart.isEnabled());

        const QString path = XdgAutostart::entryPath();
        // An empty verdict means desktop-file-validate found nothing to report.
        QCOMPARE(validatorComplaints(path), QString());
        const QStringList lines = entryLines(path);
        // The group header must be the first non-blank line of the entry.
        QCOMPARE(lines.first(), QStringLiteral("[Desktop Entry]"));
        QCOMPARE(keyLine(lines, QStringLiteral("Type")), QStringLiteral("Type=Application"));
        QCOMPARE(keyLine(lines, QStringLiteral("Exec")), execLine);
        QCOMPARE(keyLine(lines, QStringLiteral("TryExec")), tryExecLine);
        QCOMPARE(keyLine(lines, QStringLiteral("Path")), pathLine);
        QCOMPARE(keyLine(lines, QStringLiteral("Icon")), QStringLiteral("Icon=tavelin"));
        // Written in one step: nothing but the entry is left in the folder.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("tavelin.desktop")});

        QVERIFY(autostart.disable().ok());
        QVERIFY(!QFile::exists(path));
        QVERIFY(!autostart.isEnabled());
        // A second disable with no entry present must still report success.
        QVERIFY2(autostart.disable().ok(), "removing an entry that is not there is no failure");
    }

    // A planted entry with Hidden=true reads as disabled, and enable must overwrite it: the new
    // Exec replaces the old one.
    void enableReplacesAnEntryTheDesktopSwitchedOff()
    {
        XdgAutostart autostart;
        QVERIFY(writeFile(XdgAutostart::entryPath(), "[Desktop Entry]\nType=Application\nName=Tavelin\n"
                                                     "Exec=/old/tavelin\nHidden=true\n"));
        QVERIFY(!autostart.isEnabled());
        QVERIFY(autostart.enable(QStringLiteral("/usr/bin/tavelin"), QString()).ok());
        QVERIFY(autostart.isEnabled());
        QCOMPARE(keyLine(entryLines(XdgAutostart::entryPath()), QStringLiteral("Exec")),
                 QStringLiteral("Exec=\"/usr/bin/tavelin\" --minimized"));
    }

    void isEnabledReadsTheEntryAsTheDesktopDoes_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("enabled");

        const QByteArray head = "[Desktop Entry]\nType=Application\nName=Tavelin\nExec=tavelin --minimized\n";
        QTest::newRow("plain entry") << head << true;
        QTest::newRow("hidden by the desktop") << head + "Hidden=true\n" << false;
        // Blanks around '=' still count as the Hidden key.
        QTest::newRow("hidden, blanks around the key") << head + "Hidden = true\n" << false;
        QTest::newRow("switched off in GNOME") << head + "X-GNOME-Autostart-enabled=false\n" << false;
        QTest::newRow("switched on in GNOME") << head + "X-GNOME-Autostart-enabled=true\n" << true;
        // Keys after a later group header belong to that group, so a Hidden there leaves the entry
        // enabled.
        QTest::newRow("hidden only in another group")
            << head + "[Desktop Action Snap]\nName=Snap\nHidden=true\n"
            << true;
    }

    void isEnabledReadsTheEntryAsTheDesktopDoes()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, enabled);
        QVERIFY(writeFile(XdgAutostart::entryPath(), entry));
        // A freshly built XdgAutostart decides from the planted file alone.
        QCOMPARE(XdgAutostart().isEnabled(), enabled);
    }

    void refusedChangesComeBackAsErrors()
    {
        XdgAutostart autostart;
        // A file where the autostart folder belongs: nothing can be written below it.
        QVERIFY(writeFile(m_configHome.path() + QStringLiteral("/autostart"), "not a folder"));
        const Autostart::Result enabled = autostart.enable(QStringLiteral("/usr/bin/tavelin"), QString());
        QVERIFY(!enabled.ok());
        // Only the fixed phrase and the entry path at the start of the error are checked; the rest
        // of the message is not.
        QVERIFY2(enabled.error.startsWith(QStringLiteral("Unable to write the login start entry ") +
                                          XdgAutostart::entryPath()),
                 qPrintable(enabled.error));
        // The failed enable must leave the entry reading as disabled.
        QVERIFY(!autostart.isEnabled());

        // A folder where the entry belongs cannot be removed as a file.
        cleanup();
        // Makes a non-empty folder sit at the entry path, so removing the entry as a file fails.
        QVERIFY(QDir().mkpath(XdgAutostart::entryPath() + QStringLiteral("/inside")));
        const Autostart::Result disabled = autostart.disable();
        QVERIFY(!disabled.ok());
        QVERIFY2(disabled.error.startsWith(QStringLiteral("Unable to remove the login start entry ")),
                 qPrintable(disabled.error));
        // The folder must still be there after the refused removal.
        QVERIFY(QFileInfo(XdgAutostart::entryPath()).isDir());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(tst_XdgAutostart)
#include "tst_XdgAutostart.moc"
