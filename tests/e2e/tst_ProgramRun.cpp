#include "config/DefaultCatalog.h"
#include "e2e/DesktopProbe.h"
#include "e2e/ProgramUnderTest.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <signal.h>
#include <sys/resource.h>

namespace {

const QString alreadyRunning =
    QStringLiteral("Tavelin is already running. (Check your Task Bar and Task Tray.)");

// The program runs with AddressSanitizer in CI, and its splash alone stays five seconds.
constexpr int StartLimit = 60000;
constexpr int StepLimit = 20000;

std::optional<DesktopProbe::WindowId> waitForMainWindow(const DesktopProbe& probe, const QProcess& process)
{
    return probe.waitForNamedWindow(process.processId(), QStringLiteral("Tavelin "), StartLimit);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Focuses the process's message box and presses Return; true once the process has ended.
bool answerMessageBox(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return true;
    }
    const QStringList boxes = ProgramUnderTest::visibleWindows(process.processId());
    if (!boxes.isEmpty() && ProgramUnderTest::xdotool({QStringLiteral("windowactivate"),
                                                       QStringLiteral("--sync"), boxes.first()})) {
        ProgramUnderTest::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }
    return process.waitForFinished(500);
}

} // namespace

class tst_ProgramRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<DesktopProbe> m_probe;

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("needs the virtual desktop that tests/support/with-desktop starts");
        }
        m_probe = std::make_unique<DesktopProbe>();
        QVERIFY2(m_probe->isOpen(), "the X display opens");
        QTRY_VERIFY2_WITH_TIMEOUT(m_probe->windowManagerRunning(), "a window manager runs", StepLimit);
    }

    void firstStartWritesTheDefaultCatalogAndNothingElse()
    {
        ProgramUnderTest program;
        QProcess& tavelin = program.start();
        const std::optional<DesktopProbe::WindowId> mainWindow = waitForMainWindow(*m_probe, tavelin);
        QVERIFY2(mainWindow, "the main window shows");

        // The window shows as it fades in, before the catalog is read; the file is renamed into place whole.
        const QString catalogPath = program.documents() + QStringLiteral("Tavelin.src");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(catalogPath), StepLimit);
        const QByteArray catalog = fileBytes(catalogPath);
        QCOMPARE(catalog.count("\r\n"), 41);
        QCOMPARE(catalog.count('\n'), 41);
        QCOMPARE(catalog.count('\r'), 41);
        QVERIFY(catalog.endsWith("\r\n"));
        const QStringList entries = QString::fromUtf8(catalog.chopped(2)).split(QStringLiteral("\r\n"));
        QCOMPARE(entries.first(), QStringLiteral("CAM DFW Airport North ~http://") +
                                      DefaultCatalog::WeatherImageHost +
                                      QStringLiteral("/dfw/images/weather/auto/towercam2_640x480.jpg"));
        QCOMPARE(entries, DefaultCatalog::entries());
        // Only the list editor's Save and the settings pages write the other two files.
        QVERIFY(!QFile::exists(program.documents() + QStringLiteral("Tavelin.sel")));
        QVERIFY(!QFile::exists(program.documents() + QStringLiteral("Tavelin.ini")));

        // The window manager's close button: the question, No, and a clean exit that writes nothing.
        const QList<DesktopProbe::WindowId> before = m_probe->viewableWindowsOfProcess(tavelin.processId());
        m_probe->requestClose(*mainWindow);
        const std::optional<DesktopProbe::WindowId> question =
            m_probe->waitForNamedWindow(tavelin.processId(), QStringLiteral("Tavelin"), StepLimit, before);
        QVERIFY2(question, "the close asks whether to clear the desktop image");
        QVERIFY(ProgramUnderTest::xdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*question)}));
        QVERIFY(ProgramUnderTest::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY(tavelin.waitForFinished(15000));
        QCOMPARE(tavelin.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tavelin.exitCode(), 0);
        QCOMPARE(fileBytes(catalogPath), catalog);
        QVERIFY(!QFile::exists(program.documents() + QStringLiteral("Tavelin.sel")));
        QVERIFY(!QFile::exists(program.documents() + QStringLiteral("Tavelin.ini")));
    }

    void secondInstanceIsRefusedUntilTheFirstDies()
    {
        ProgramUnderTest program;
        QProcess& first = program.start();
        QVERIFY2(waitForMainWindow(*m_probe, first), "the first instance shows its main window");
        QVERIFY(!QFile::exists(program.documents() + QStringLiteral("Tavelin.ini")));

        QProcess& second = program.start();
        // The refusal is a message box; answer it as a user would. Keys reach only a focused window,
        // and the box may still be on its way to the screen, so focus and press until it is gone.
        QTRY_VERIFY_WITH_TIMEOUT(answerMessageBox(second), 30000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(QString::fromUtf8(second.readAllStandardError()).contains(alreadyRunning));
        QCOMPARE(first.state(), QProcess::Running);

        // A crashed instance never blocks the next start.
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(10000));
        QProcess& third = program.start();
        QVERIFY2(waitForMainWindow(*m_probe, third), "a new start proceeds after the first was killed");
        third.terminate();
        third.waitForFinished(10000);
    }

    void fileSizeLimitBelowThePictureFailsTheDownloadOnly()
    {
        TestHttpServer server;
        QVERIFY(server.isListening());
        server.setAnswer("/radar.jpg", TestHttpServer::ok(QByteArray(64 * 1024, 'p')));
        ProgramUnderTest program;
        const QString archive = program.home() + QStringLiteral("/Archive/");
        QVERIFY(QDir().mkpath(archive));
        const QByteArray source = "Radar ~ " + server.url(QStringLiteral("/radar.jpg")).toUtf8();
        program.writeDocument(QStringLiteral("Tavelin.src"), source + "\r\n");
        program.writeDocument(QStringLiteral("Tavelin.sel"), source + ",;}\r\n");
        program.writeDocument(
            QStringLiteral("Tavelin.ini"),
            "[Tavelin]\r\nrefresh=1\r\nPicturearchive=1\r\nArchivePath=" + archive.toUtf8() + "\r\n");

        // As a shell's "ulimit -f 16" leaves it: the limit, and the signal at its default, which ends
        // a process that writes past the limit.
        QProcess& tavelin = program.start([] {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 16 * 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_DFL);
        });

        // Two cycles each ask twice: the program lived through the first refused write.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() >= 4 || tavelin.state() != QProcess::Running,
                                 StartLimit);
        QVERIFY2(tavelin.state() == QProcess::Running,
                 qPrintable(QStringLiteral("the program ended: exit status %1, code or signal %2")
                                .arg(tavelin.exitStatus())
                                .arg(tavelin.exitCode())));
        QVERIFY(QDir(archive).entryList(QDir::Files | QDir::Hidden).isEmpty());
        const QStringList documents = QDir(program.documents()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(documents, (QStringList{"Tavelin.ini", "Tavelin.sel", "Tavelin.src"}));
        tavelin.terminate();
        QVERIFY(tavelin.waitForFinished(15000));
    }
};

QTEST_GUILESS_MAIN(tst_ProgramRun)
#include "tst_ProgramRun.moc"
