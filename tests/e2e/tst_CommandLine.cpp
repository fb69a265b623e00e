/*
 * Runs the program's binary with no display and checks its answers to the command line: help,
 * version, rejected options and stray arguments, each with an exact exit code and output, and no
 * single-instance lock taken. initTestCase captures the --help text once in m_usage. The data rows
 * then refer to it through a "<usage>" placeholder. The manual page and the help pages are checked
 * to name every long option found in that text and to show the same error lines for a wrong
 * option.
 */
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The defaults (exit code -1, empty texts) come back when the process hangs or crashes, so a
// comparison with an expected 0 or 2 then fails.
struct Run
{
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

// The program as a terminal starts it, but with no display at all: an answer that needed the
// application object or a window could not come.
Run runProgram(const QStringList& arguments, const QString& runtimeFolder)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Forcing xcb with no DISPLAY leaves Qt no display-less platform plugin to fall back on, so
    // any code path that builds the GUI application cannot quietly succeed.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A fresh runtime folder per run: this is where the single-instance lock file would appear,
    // and where answersWithoutStartingTheProgram looks for it.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TAVELIN_BINARY), arguments);
    // A run that takes longer than 60 s is killed and reported as the default Run.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        return {};
    }
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// The long options that the usage names.
QStringList longOptionsOf(const QString& usage)
{
    // Two dashes, then lowercase letters and dashes: "--no-splash" matches whole, and
    // "--minimized=yes" would give "--minimized".
    const QRegularExpression longOption(QStringLiteral("--[a-z-]+"));
    QStringList options;
    for (const QRegularExpressionMatch& match : longOption.globalMatch(usage)) {
        options.append(match.captured());
    }
    return options;
}

} // namespace

class tst_CommandLine : public QObject
{
    Q_OBJECT

    QString m_usage;

private Q_SLOTS:
    void initTestCase()
    {
        QTemporaryDir runtimeFolder;
        m_usage = runProgram({QStringLiteral("--help")}, runtimeFolder.path()).standardOutput;
        QVERIFY2(m_usage.startsWith(QStringLiteral("Usage: ")), qPrintable(m_usage));
        for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--version"),
                                      QStringLiteral("--minimized"), QStringLiteral("--no-splash")}) {
            QVERIFY2(m_usage.contains(option), qPrintable(option));
        }
        // Qt's "-platform" option is accepted (see the row "Qt's own option passes") but must not
        // be listed as the program's own.
        QVERIFY2(!m_usage.contains(QStringLiteral("platform")), "Qt's own options are not the program's");
    }

    void answersWithoutStartingTheProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("standardOutput");
        QTest::addColumn<QString>("standardError");

        // The placeholder is swapped for m_usage in answersWithoutStartingTheProgram, both in the
        // expected output and in the expected error text.
        const QString usage = QStringLiteral("<usage>");
        const QString version =
            QStringLiteral("tavelin ") + QStringLiteral(TAVELIN_PROJECT_VERSION) + QLatin1Char('\n');
        // Every rejected input expects exit code 2, empty standard output, and one error line
        // followed by this hint.
        const QString tryHelp = QStringLiteral("\nTry 'tavelin --help' for more information.\n");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << usage << QString();
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << usage << QString();
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version << QString();
        QTest::newRow("-version, one dash")
            << QStringList{QStringLiteral("-version")} << 0 << version << QString();
        QTest::newRow("--version wins over a start option")
            << QStringList{QStringLiteral("--minimized"), QStringLiteral("--version")} << 0 << version
            << QString();
        // "-platform offscreen" is consumed together with its value, so "offscreen" is not
        // reported as an extra operand.
        QTest::newRow("Qt's own option passes")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"),
                           QStringLiteral("--version")}
            << 0 << version << QString();
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << 2 << QString()
                                        << QStringLiteral("tavelin: unrecognized option '--bogus'") + tryHelp;
        QTest::newRow("unknown option after a known one")
            << QStringList{QStringLiteral("--no-splash"), QStringLiteral("-x")} << 2 << QString()
            << QStringLiteral("tavelin: unrecognized option '-x'") + tryHelp;
        QTest::newRow("value for a switch")
            << QStringList{QStringLiteral("--minimized=yes")} << 2 << QString()
            << QStringLiteral("tavelin: option '--minimized' doesn't allow an argument") + tryHelp;
        QTest::newRow("argument") << QStringList{QStringLiteral("picture.jpg")} << 2 << QString()
                                  << QStringLiteral("tavelin: extra operand 'picture.jpg'") + tryHelp;
    }

    void answersWithoutStartingTheProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, standardOutput);
        QFETCH(QString, standardError);

        QTemporaryDir runtimeFolder;
        const Run run = runProgram(arguments, runtimeFolder.path());
        QCOMPARE(run.exitCode, exitCode);
        // replace works in place, so it runs on a copy of the fetched value.
        QCOMPARE(run.standardOutput, QString(standardOutput).replace(QStringLiteral("<usage>"), m_usage));
        QCOMPARE(run.standardError, QString(standardError).replace(QStringLiteral("<usage>"), m_usage));
        QVERIFY2(!QFile::exists(runtimeFolder.filePath(QStringLiteral("ApplicationMutex"))),
                 "no single-instance lock was taken");
    }

    void manualPageRendersAndNamesEveryOption()
    {
        QProcess manual;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        environment.insert(QStringLiteral("MAN_KEEP_FORMATTING"), QString());
        manual.setProcessEnvironment(environment);
        // --warnings sends groff's complaints to standard error, which must stay empty. -l renders
        // the given file instead of searching the manual path.
        manual.start(QStringLiteral("man"),
                     {QStringLiteral("--warnings"), QStringLiteral("-E"), QStringLiteral("UTF-8"),
                      QStringLiteral("-l"), QStringLiteral(TAVELIN_MANUAL_PAGE)});
        QVERIFY(manual.waitForFinished(60000));
        QCOMPARE(manual.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(manual.readAllStandardError()), QString());
        const QString page = QString::fromUtf8(manual.readAllStandardOutput());
        QVERIFY2(page.contains(QStringLiteral("Tavelin ") + QStringLiteral(TAVELIN_PROJECT_VERSION)),
                 "the page carries the program's version");

        QVERIFY2(!page.contains(QLatin1Char('@')), "every placeholder of the template is filled in");

        const QStringList options = longOptionsOf(m_usage);
        // At least the four options that initTestCase required must have been found.
        QVERIFY(options.size() >= 4);
        for (const QString& option : options) {
            QVERIFY2(page.contains(option), qPrintable(option));
        }
        for (const QString& file :
             {QStringLiteral("Tavelin.ini"), QStringLiteral("Tavelin.src"), QStringLiteral("Tavelin.sel"),
              QStringLiteral("autostart/tavelin.desktop")}) {
            QVERIFY2(page.contains(file), qPrintable(file));
        }
    }

    // The help a user opens from the program describes the same options and the same answer to a
    // wrong one.
    void helpPagesNameEveryOption()
    {
        QString pages;
        const QDir folder(QStringLiteral(TAVELIN_HELP_FOLDER));
        for (const QString& name : folder.entryList({QStringLiteral("*.htm")}, QDir::Files)) {
            QFile page(folder.filePath(name));
            QVERIFY(page.open(QIODevice::ReadOnly));
            // Apostrophes are decoded here because the error lines quote with ' (for example
            // "unrecognized option '--bogus'"), and the HTML may encode that character as &#39;.
            pages += QString::fromUtf8(page.readAll()).replace(QStringLiteral("&#39;"), QStringLiteral("'"));
        }
        for (const QString& option : longOptionsOf(m_usage)) {
            QVERIFY2(pages.contains(option), qPrintable(option));
        }
        QTemporaryDir runtimeFolder;
        const Run wrong = runProgram({QStringLiteral("--bogus")}, runtimeFolder.path());
        QCOMPARE(wrong.exitCode, 2);
        // Each non-empty error line must appear verbatim in the pages: the "unrecognized option"
        // line and the "Try 'tavelin --help'" line.
        for (const QString& line : wrong.standardError.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QVERIFY2(pages.contains(line), qPrintable(line));
        }
    }
};

// A GUI-less main is used, so the test itself needs no display, just like the runs it starts.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
