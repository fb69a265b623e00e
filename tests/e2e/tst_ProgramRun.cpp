#include "config/DefaultCatalog.h"
#include "config/LegacyPassword.h"
#include "e2e/DesktopProbe.h"
#include "e2e/ProgramUnderTest.h"
#include "e2e/VirtualDesktop.h"
#include "support/TestHttpServer.h"
#include "support/TinyProxy.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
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

QByteArray jpegPicture()
{
    QImage image(QSize(64, 48), QImage::Format_RGB32);
    image.fill(QColor(30, 160, 90));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return buffer.data();
}

// One source, one cycle at start and no other during the test, its picture kept as wallpaper.JPG.
void writeOneSource(const ProgramUnderTest& program, const QString& address)
{
    const QByteArray line = "Echo ~ " + address.toUtf8();
    program.writeDocument(QStringLiteral("Tavelin.src"), line + "\r\n");
    program.writeDocument(QStringLiteral("Tavelin.sel"), line + ",;}\r\n");
    program.writeDocument(QStringLiteral("Tavelin.ini"),
                          "[Tavelin]\r\nrefresh=3600\r\ndisplayondesktop=1\r\n");
}

// What a start showed until the first picture arrived (and the main window or the tray icon did).
struct StartSeen
{
    bool pictureArrived = false;
    bool splash = false;
    std::optional<DesktopProbe::WindowId> mainWindow;
    std::optional<DesktopProbe::WindowId> trayIcon;
};

StartSeen watchStart(const DesktopProbe& probe, const QProcess& process, const QString& wallpaperFile,
                     const QByteArray& picture, bool waitForMainWindow)
{
    StartSeen seen;
    QDeadlineTimer deadline(StartLimit);
    while (!(seen.pictureArrived && seen.trayIcon && (seen.mainWindow || !waitForMainWindow)) &&
           !deadline.hasExpired() && process.state() == QProcess::Running) {
        for (const DesktopProbe::WindowId window : probe.viewableWindowsOfProcess(process.processId())) {
            const QString name = probe.name(window);
            seen.splash = seen.splash || name == QLatin1String("Intro....");
            if (name == QLatin1String("Tavelin ")) {
                seen.mainWindow = window;
            }
        }
        for (const DesktopProbe::WindowId window : probe.windowsOfClassInstance(QStringLiteral("tavelin"))) {
            const QSize size = probe.geometry(window).size();
            if (probe.isViewable(window) && size.width() <= 32 && size.height() <= 32) {
                seen.trayIcon = window;
            }
        }
        QFile wallpaper(wallpaperFile);
        seen.pictureArrived = wallpaper.open(QIODevice::ReadOnly) && wallpaper.readAll() == picture;
        QTest::qWait(50);
    }
    return seen;
}

// How often each text occurs in the writable memory of a running process (heap, thread stacks, data),
// read through /proc/<pid>/mem as a debugger would. Regions larger than 256 MiB are the sanitizer's
// shadow, which holds no program data.
QList<int> occurrencesInMemory(qint64 pid, const QList<QByteArray>& texts)
{
    QList<int> counts(texts.size(), 0);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QFile memory(QStringLiteral("/proc/%1/mem").arg(pid));
    if (!maps.open(QIODevice::ReadOnly) || !memory.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return QList<int>(texts.size(), -1);
    }
    qsizetype longest = 0;
    for (const QByteArray& text : texts) {
        longest = std::max(longest, text.size());
    }
    constexpr qint64 chunkSize = 4 * 1024 * 1024;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2 || !fields.at(1).startsWith("rw")) {
            continue;
        }
        const QList<QByteArray> range = fields.at(0).split('-');
        const qint64 start = range.value(0).toLongLong(nullptr, 16);
        const qint64 end = range.value(1).toLongLong(nullptr, 16);
        if (end - start > 256LL * 1024 * 1024) {
            continue;
        }
        // Chunks overlap by the longest text, so that none is missed at a boundary.
        for (qint64 offset = start; offset < end; offset += chunkSize) {
            const qint64 length = std::min(chunkSize + longest, end - offset);
            if (!memory.seek(offset)) {
                break;
            }
            const QByteArray bytes = memory.read(length);
            for (qsizetype index = 0; index < texts.size(); ++index) {
                const QByteArray& text = texts.at(index);
                for (qsizetype at = bytes.indexOf(text); at >= 0 && at < chunkSize;
                     at = bytes.indexOf(text, at + 1)) {
                    ++counts[index];
                }
            }
        }
    }
    return counts;
}

// The "Max core file size" line of /proc/<pid>/limits.
QByteArray coreLimitOf(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    for (const QByteArray& line : limits.readAll().split('\n')) {
        if (line.startsWith("Max core file size")) {
            return line.simplified();
        }
    }
    return QByteArray();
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

    void startOptionsOnADesktopWithATray_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("splashShows");
        QTest::addColumn<bool>("mainWindowShows");

        QTest::newRow("no options") << QStringList() << true << true;
        QTest::newRow("--no-splash") << QStringList{QStringLiteral("--no-splash")} << false << true;
        QTest::newRow("--minimized") << QStringList{QStringLiteral("--minimized")} << false << false;
        QTest::newRow("--minimized --no-splash")
            << QStringList{QStringLiteral("--minimized"), QStringLiteral("--no-splash")} << false << false;
    }

    void startOptionsOnADesktopWithATray()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, splashShows);
        QFETCH(bool, mainWindowShows);
        QTRY_VERIFY2_WITH_TIMEOUT(m_probe->trayHostRunning(), "a tray host runs", StepLimit);
        TestHttpServer server;
        QVERIFY(server.isListening());
        const QByteArray picture = jpegPicture();
        server.setAnswer("/e.jpg", TestHttpServer::ok(picture));
        ProgramUnderTest program;
        writeOneSource(program, server.url(QStringLiteral("/e.jpg")));
        QProcess& tavelin = program.start(arguments);

        const StartSeen seen =
            watchStart(*m_probe, tavelin, program.documents() + QStringLiteral("wallpaper.JPG"), picture,
                       mainWindowShows);
        QVERIFY2(seen.pictureArrived, "the first cycle brings the served picture");
        QVERIFY2(seen.trayIcon, "the tray icon is embedded in the tray host");
        QCOMPARE(seen.splash, splashShows);
        QCOMPARE(seen.mainWindow.has_value(), mainWindowShows);

        if (!mainWindowShows) {
            QList<DesktopProbe::WindowId> onScreen = m_probe->viewableWindowsOfProcess(tavelin.processId());
            onScreen.removeAll(*seen.trayIcon);
            QVERIFY2(onScreen.isEmpty(), "nothing but the tray icon");
            // The tray menu's "&Show Tavelin" brings the window, faded in fully.
            const QString icon = QString::number(*seen.trayIcon);
            QVERIFY(ProgramUnderTest::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), icon,
                                               QStringLiteral("11"), QStringLiteral("11"),
                                               QStringLiteral("click"), QStringLiteral("3")}));
            QTRY_VERIFY2_WITH_TIMEOUT(m_probe->viewableWindowsOfProcess(tavelin.processId()).size() > 1,
                                      "the tray menu shows", StepLimit);
            QVERIFY(ProgramUnderTest::xdotool({QStringLiteral("key"), QStringLiteral("s")}));
            const std::optional<DesktopProbe::WindowId> shown = waitForMainWindow(*m_probe, tavelin);
            QVERIFY2(shown, "the tray menu shows the main window");
            QCOMPARE(m_probe->opacity(*shown), 1.0);
        }
        QCOMPARE(tavelin.state(), QProcess::Running);
        tavelin.terminate();
        QVERIFY(tavelin.waitForFinished(15000));
    }

    void minimizedStartWithoutATrayStaysInTheTaskBar()
    {
        VirtualDesktop desktop;
        QVERIFY2(!desktop.displayName().isEmpty(), "a second X server starts");
        const DesktopProbe probe(desktop.displayName());
        QVERIFY(probe.isOpen());
        QTRY_VERIFY2_WITH_TIMEOUT(probe.windowManagerRunning(), "its window manager runs", StepLimit);
        QVERIFY(!probe.trayHostRunning());
        TestHttpServer server;
        const QByteArray picture = jpegPicture();
        server.setAnswer("/f.jpg", TestHttpServer::ok(picture));
        ProgramUnderTest program;
        writeOneSource(program, server.url(QStringLiteral("/f.jpg")));
        QProcess& tavelin = program.start({QStringLiteral("--minimized")}, desktop.displayName());
        const qint64 pid = tavelin.processId();

        bool splashSeen = false;
        const std::optional<DesktopProbe::WindowId> mainWindow = DesktopProbe::waitForWindow(
            [&] {
                for (const DesktopProbe::WindowId window : probe.viewableWindowsOfProcess(pid)) {
                    splashSeen = splashSeen || probe.name(window) == QLatin1String("Intro....");
                }
                return probe.windowsOfProcess(pid);
            },
            [&](DesktopProbe::WindowId window) {
                return probe.name(window) == QLatin1String("Tavelin ") && probe.isMinimized(window) &&
                       probe.managedWindows().contains(window);
            },
            StartLimit);
        QVERIFY2(mainWindow, "the main window is minimised with a task-bar entry");
        QTRY_VERIFY2_WITH_TIMEOUT(fileBytes(program.documents() + QStringLiteral("wallpaper.JPG")) == picture,
                                  "the first cycle brings the served picture", StartLimit);
        QVERIFY2(!splashSeen, "no splash");
        QVERIFY2(probe.isMinimized(*mainWindow) && probe.managedWindows().contains(*mainWindow),
                 "the window stays minimised, not hidden");

        // The task bar's way back: the window manager restores it.
        probe.activate(*mainWindow);
        QTRY_VERIFY_WITH_TIMEOUT(probe.isViewable(*mainWindow), StepLimit);
        QCOMPARE(probe.opacity(*mainWindow), 1.0);
        tavelin.terminate();
        QVERIFY(tavelin.waitForFinished(15000));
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

    // The proxy's credentials are needed for each request; once the requests are over, the program's
    // memory holds no copy of them as the proxy sees them (user:password, or its base64 in the
    // Proxy-Authorization header), and the program makes no core dump that could hold the rest.
    void proxyCredentialsLeaveNoCopyInMemory()
    {
        if (!TinyProxy::isInstalled()) {
            QSKIP("tinyproxy is not installed");
        }
        const QString user = QStringLiteral("viewer");
        const QString password = QStringLiteral("s3cret-Passw0rd");
        TestHttpServer server;
        QVERIFY(server.isListening());
        server.setAnswer("/radar.jpg", TestHttpServer::ok(jpegPicture()));
        auto proxy = std::make_unique<TinyProxy>(user, password);
        QVERIFY2(proxy->start(), qPrintable(proxy->error()));
        ProgramUnderTest program;
        const QByteArray source = "Radar ~ " + server.url(QStringLiteral("/radar.jpg")).toUtf8();
        program.writeDocument(QStringLiteral("Tavelin.src"), source + "\r\n");
        program.writeDocument(QStringLiteral("Tavelin.sel"), source + ",;}\r\n");
        // No credential store answers here: the program takes the password that an older version left
        // in the settings file.
        program.writeDocument(QStringLiteral("Tavelin.ini"),
                              "[Tavelin]\r\nrefresh=1\r\ndisplayondesktop=1\r\nUseproxy=1\r\n"
                              "Proxyserver=127.0.0.1\r\nProxyport=" +
                                  QByteArray::number(proxy->port()) + "\r\nProxyuser=" + user.toUtf8() +
                                  "\r\nProxypassword=" + LegacyPassword::scramble(password.toUtf8()) +
                                  "\r\n");

        QProcess& tavelin = program.start();

        // Five cycles of one proxied request each.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() >= 5 || tavelin.state() != QProcess::Running,
                                 StartLimit * 2);
        QVERIFY(tavelin.state() == QProcess::Running);
        QCOMPARE(coreLimitOf(tavelin.processId()), QByteArray("Max core file size 0 0 bytes"));
        // Without the proxy no request gets as far as sending its credentials; the one running when it
        // ends fails and lets go of them.
        proxy.reset();
        const QByteArray joined = (user + QLatin1Char(':') + password).toUtf8();
        const QList<QByteArray> copies{joined, joined.toBase64()};
        // A scan takes a while, so the wait is bounded by the clock rather than by a count of tries.
        const QDeadlineTimer deadline(StepLimit);
        QList<int> found = occurrencesInMemory(tavelin.processId(), copies);
        while (found != QList<int>{0, 0} && !deadline.hasExpired()) {
            QTest::qWait(500);
            found = occurrencesInMemory(tavelin.processId(), copies);
        }
        QVERIFY2(found == (QList<int>{0, 0}),
                 qPrintable(QStringLiteral("copies of user:password %1, of its base64 %2")
                                .arg(found.value(0))
                                .arg(found.value(1))));
        tavelin.terminate();
        QVERIFY(tavelin.waitForFinished(15000));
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
        QProcess& tavelin = program.start({}, QString(), [] {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 16 * 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_DFL);
        });

        // Two cycles each ask once: the program lived through the first refused write.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() >= 2 || tavelin.state() != QProcess::Running,
                                 StartLimit);
        QVERIFY2(tavelin.state() == QProcess::Running,
                 qPrintable(QStringLiteral("the program ended: exit status %1, code or signal %2")
                                .arg(tavelin.exitStatus())
                                .arg(tavelin.exitCode())));
        QVERIFY(QDir(archive).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // A cycle may be writing its picture's temporary file this very moment; each refused one goes.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(program.documents()).entryList(QDir::Files | QDir::Hidden),
                                  (QStringList{"Tavelin.ini", "Tavelin.sel", "Tavelin.src"}), StartLimit);
        tavelin.terminate();
        QVERIFY(tavelin.waitForFinished(15000));
    }
};

QTEST_GUILESS_MAIN(tst_ProgramRun)
#include "tst_ProgramRun.moc"
