#include "e2e/DesktopProbe.h"
#include "e2e/ProgramUnderTest.h"
#include "e2e/VirtualDesktop.h"
#include "support/TestHttpServer.h"

#include <optional>
#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {

// The program runs with AddressSanitizer in CI: starting it and its first cycle take seconds there.
constexpr int StartLimit = 60000;
constexpr int StepLimit = 20000;

QByteArray jpegPicture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return buffer.data();
}

struct Source
{
    QString title;
    QString address;
    QString line() const { return title + QStringLiteral(" ~ ") + address; }
};

// The sources ticked and shown in the viewer only, one after the other every refresh seconds.
void writeViewerSettings(const ProgramUnderTest& program, const QList<Source>& sources, int refresh)
{
    QByteArray catalog;
    QByteArray selection;
    for (const Source& source : sources) {
        catalog += source.line().toUtf8() + "\r\n";
        selection += source.line().toUtf8() + ",;}";
    }
    program.writeDocument(QStringLiteral("Tavelin.src"), catalog);
    program.writeDocument(QStringLiteral("Tavelin.sel"), selection + "\r\n");
    program.writeDocument(QStringLiteral("Tavelin.ini"),
                          "[Tavelin]\r\nrefresh=" + QByteArray::number(refresh) +
                              "\r\ndisplayondesktop=0\r\ndisplayinfloatingwindow=1\r\n");
}

// Each cycle asks once for its picture. These answers serve a picture for the given number of cycles
// and then stall, so that the next request proves the cycles before it have ended.
QList<TestHttpServer::Answer> servedForCycles(const QByteArray& picture, int cycles)
{
    QList<TestHttpServer::Answer> answers;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        answers << TestHttpServer::ok(picture);
    }
    answers << TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Stall);
    return answers;
}

QString describe(const DesktopProbe& probe, DesktopProbe::WindowId window)
{
    const QRect frame = probe.frameGeometry(window);
    const QRect client = probe.geometry(window);
    return QStringLiteral("frame %1,%2 %3x%4, client %5,%6 %7x%8")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(client.x())
        .arg(client.y())
        .arg(client.width())
        .arg(client.height());
}

bool xdotoolOn(const QString& display, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The program's icon window inside the tray host.
// The program's main window once it has shown and faded in wholly; empty when it does not.
std::optional<DesktopProbe::WindowId> waitForMainWindowFadedIn(const DesktopProbe& probe, qint64 pid)
{
    const std::optional<DesktopProbe::WindowId> mainWindow =
        probe.waitForNamedWindow(pid, QStringLiteral("Tavelin "), StartLimit);
    if (!mainWindow ||
        !DesktopProbe::waitForWindow(
            [&] { return QList<DesktopProbe::WindowId>{*mainWindow}; },
            [&](DesktopProbe::WindowId window) { return probe.opacity(window) == 1.0; }, StepLimit)) {
        return std::nullopt;
    }
    return mainWindow;
}

std::optional<DesktopProbe::WindowId> waitForTrayIcon(const DesktopProbe& probe, int limit)
{
    return DesktopProbe::waitForWindow(
        [&] { return probe.windowsOfClassInstance(QStringLiteral("tavelin")); },
        [&](DesktopProbe::WindowId window) {
            const QSize size = probe.geometry(window).size();
            return probe.isViewable(window) && size.width() <= 32 && size.height() <= 32;
        },
        limit);
}

// Picks an item of a window's menu (the tray icon's, the viewer's) the way a user does: a right click
// on the window and the keys. Returns what went wrong, or nothing.
QString chooseFromMenu(const DesktopProbe& probe, const QString& display, qint64 pid,
                       DesktopProbe::WindowId window, const QStringList& keys)
{
    // Two right clicks on the same spot within the double-click time (Qt's default, 400 ms) make a
    // double click, which opens no menu; a user's two trips to the menu are never that quick.
    static QElapsedTimer sinceLastClick;
    constexpr int DoubleClickTime = 400;
    const QList<DesktopProbe::WindowId> before = probe.viewableWindowsOfProcess(pid);
    // An icon that the tray host has only just embedded can be on screen before the program listens
    // to its clicks; on a busy machine that takes a while, and a user would click again.
    constexpr int ClickTries = 3;
    std::optional<DesktopProbe::WindowId> menu;
    for (int click = 0; click < ClickTries && !menu; ++click) {
        if (sinceLastClick.isValid() && !sinceLastClick.hasExpired(DoubleClickTime)) {
            QTest::qWait(static_cast<int>(DoubleClickTime - sinceLastClick.elapsed()) + 1);
        }
        const bool clicked =
            xdotoolOn(display, {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                QString::number(window), QStringLiteral("11"), QStringLiteral("11"),
                                QStringLiteral("click"), QStringLiteral("3")});
        sinceLastClick.start();
        if (!clicked) {
            return QStringLiteral("xdotool could not click the window");
        }
        menu = DesktopProbe::waitForWindow(
            [&] { return probe.viewableWindowsOfProcess(pid); },
            [&](DesktopProbe::WindowId window) { return !before.contains(window); }, StepLimit / 2);
    }
    if (!menu) {
        return QStringLiteral("the menu did not show after %1 clicks").arg(ClickTries);
    }
    if (!xdotoolOn(display, QStringList{QStringLiteral("key")} + keys)) {
        return QStringLiteral("xdotool could not press the key");
    }
    if (!DesktopProbe::waitForWindow([&] { return QList<DesktopProbe::WindowId>{*menu}; },
                                     [&](DesktopProbe::WindowId window) { return !probe.isViewable(window); },
                                     StepLimit)) {
        return QStringLiteral("the menu stayed open");
    }
    return QString();
}

} // namespace

class tst_DesktopWindows : public QObject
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
        // Windows mapped before the window manager runs stay unmanaged, and the tray icon needs its host.
        QTRY_VERIFY2_WITH_TIMEOUT(m_probe->windowManagerRunning(), "a window manager runs", StepLimit);
        QTRY_VERIFY2_WITH_TIMEOUT(m_probe->trayHostRunning(), "a tray host runs", StepLimit);
    }

    void viewerFrameAtTopLeftAroundThePicture_data()
    {
        QTest::addColumn<QSize>("pictureSize");
        QTest::newRow("400x300") << QSize(400, 300);
        QTest::newRow("320x240") << QSize(320, 240);
        QTest::newRow("taller than wide") << QSize(240, 500);
        QTest::newRow("larger than the screen") << QSize(3200, 1800);
    }

    // The whole window, title bar included, starts at the top left of the screen, leaves the focus
    // where it was, and its client area is the picture's size, or, for a picture the screen cannot
    // hold, the largest size of the picture's proportions that the work area holds with the frame.
    void viewerFrameAtTopLeftAroundThePicture()
    {
        QFETCH(QSize, pictureSize);
        TestHttpServer server;
        QVERIFY(server.isListening());
        server.setAnswers("/v.jpg", servedForCycles(jpegPicture(pictureSize, QColor(40, 90, 200)), 1));
        const Source victor{QStringLiteral("Victor"), server.url(QStringLiteral("/v.jpg"))};
        ProgramUnderTest program;
        writeViewerSettings(program, {victor}, 2);
        QProcess& tavelin = program.start({QStringLiteral("--no-splash")});
        const qint64 pid = tavelin.processId();

        const std::optional<DesktopProbe::WindowId> viewer =
            m_probe->waitForNamedWindow(pid, victor.line(), StartLimit);
        QVERIFY2(viewer, "the viewer shows the source");
        // The stalled request of the second cycle: the first one, with its display step, has ended.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() > 1, StartLimit);

        const QRect frame = m_probe->frameGeometry(*viewer);
        const QRect client = m_probe->geometry(*viewer);
        const QString seen = describe(*m_probe, *viewer);
        QVERIFY2(frame != client,
                 qPrintable(QStringLiteral("the window manager framed the viewer: ") + seen));
        QVERIFY2(frame.topLeft() == QPoint(0, 0), qPrintable(seen));
        QVERIFY2(m_probe->activeWindow() != *viewer, "the viewer did not take the focus");

        const QRect workArea = m_probe->workArea();
        if (pictureSize.width() <= workArea.width() - (frame.width() - client.width()) &&
            pictureSize.height() <= workArea.height() - (frame.height() - client.height())) {
            QVERIFY2(client.size() == pictureSize, qPrintable(seen));
            return;
        }
        QVERIFY2(frame.width() <= workArea.width() && frame.height() <= workArea.height(), qPrintable(seen));
        QVERIFY2(frame.width() == workArea.width() || frame.height() == workArea.height(),
                 qPrintable(QStringLiteral("the work area's limiting side is filled: ") + seen));
        // The picture's proportions, to the pixel that the truncation of the other side costs.
        const qint64 crossDifference =
            qint64(client.width()) * pictureSize.height() - qint64(client.height()) * pictureSize.width();
        QVERIFY2(std::abs(crossDifference) < std::max(pictureSize.width(), pictureSize.height()),
                 qPrintable(seen));
    }

    // The fit size holds the frame as the window manager drew it: a later picture of other
    // proportions is fitted to it without changing the window's shape.
    void laterPicturesKeepTheMeasuredShape()
    {
        TestHttpServer server;
        QVERIFY(server.isListening());
        const QSize firstSize(400, 300);
        server.setAnswers("/w.jpg", servedForCycles(jpegPicture(firstSize, QColor(200, 60, 60)), 1));
        server.setAnswers("/x.jpg", servedForCycles(jpegPicture(QSize(300, 300), QColor(60, 200, 60)), 1));
        const Source whiskey{QStringLiteral("Whiskey"), server.url(QStringLiteral("/w.jpg"))};
        const Source xray{QStringLiteral("Xray"), server.url(QStringLiteral("/x.jpg"))};
        ProgramUnderTest program;
        writeViewerSettings(program, {whiskey, xray}, 2);
        QProcess& tavelin = program.start({QStringLiteral("--no-splash")});
        const qint64 pid = tavelin.processId();

        const std::optional<DesktopProbe::WindowId> viewer =
            m_probe->waitForNamedWindow(pid, whiskey.line(), StartLimit);
        QVERIFY2(viewer, "the viewer shows the first source");
        // The third cycle's stalled request: the second source's display step has ended.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() > 2, StartLimit);
        QCOMPARE(m_probe->name(*viewer), xray.line());
        QVERIFY2(m_probe->geometry(*viewer).size() == firstSize, qPrintable(describe(*m_probe, *viewer)));
        QVERIFY2(m_probe->frameGeometry(*viewer).topLeft() == QPoint(0, 0),
                 qPrintable(describe(*m_probe, *viewer)));
    }

    // Stay On Top, on and off from the viewer's menu: the window manager keeps the same window above
    // the others, so window rules and tools that know its id keep finding it.
    void stayOnTopKeepsTheViewersWindow()
    {
        TestHttpServer server;
        QVERIFY(server.isListening());
        server.setAnswers("/y.jpg", servedForCycles(jpegPicture(QSize(400, 300), QColor(90, 40, 160)), 1));
        const Source yankee{QStringLiteral("Yankee"), server.url(QStringLiteral("/y.jpg"))};
        ProgramUnderTest program;
        writeViewerSettings(program, {yankee}, 2);
        QProcess& tavelin = program.start({QStringLiteral("--no-splash")});
        const qint64 pid = tavelin.processId();
        const std::optional<DesktopProbe::WindowId> viewer =
            m_probe->waitForNamedWindow(pid, yankee.line(), StartLimit);
        QVERIFY2(viewer, "the viewer shows the source");
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() > 1, StartLimit);
        QVERIFY(!m_probe->isKeptAbove(*viewer));
        const QString display = qEnvironmentVariable("DISPLAY");
        const QStringList stayOnTop{QStringLiteral("Down"), QStringLiteral("Return")};

        for (const bool above : {true, false}) {
            const QString choosing = chooseFromMenu(*m_probe, display, pid, *viewer, stayOnTop);
            QVERIFY2(choosing.isEmpty(), qPrintable(choosing));
            QTRY_VERIFY2_WITH_TIMEOUT(m_probe->isKeptAbove(*viewer) == above,
                                      above ? "the viewer's window is kept above" : "and no longer",
                                      StepLimit);
            QVERIFY2(m_probe->isViewable(*viewer), "the same window still shows");
        }
        tavelin.terminate();
        QVERIFY(tavelin.waitForFinished(15000));
    }

    // A window manager that frames the viewer only after the program has shown it: the program
    // places the frame and measures the frame allowance once the frame is there, not before.
    void viewerOnASlowWindowManager()
    {
        VirtualDesktop desktop;
        QVERIFY2(!desktop.displayName().isEmpty(), "a second X server starts");
        const DesktopProbe probe(desktop.displayName());
        QVERIFY(probe.isOpen());
        // Stopped in the middle of its start, openbox would not wake until a later event.
        QTRY_VERIFY2_WITH_TIMEOUT(probe.windowManagerStarted(), "its window manager has started", StepLimit);
        TestHttpServer server;
        QVERIFY(server.isListening());
        const QSize firstSize(400, 300);
        server.setAnswers("/y.jpg", servedForCycles(jpegPicture(firstSize, QColor(200, 160, 40)), 1));
        server.setAnswers("/z.jpg", servedForCycles(jpegPicture(QSize(300, 300), QColor(40, 160, 200)), 1));
        const Source yankee{QStringLiteral("Yankee"), server.url(QStringLiteral("/y.jpg"))};
        const Source zulu{QStringLiteral("Zulu"), server.url(QStringLiteral("/z.jpg"))};
        ProgramUnderTest program;
        writeViewerSettings(program, {yankee, zulu}, 2);

        QVERIFY2(desktop.pauseWindowManager(), "the window manager stops while the X server goes on serving");
        QProcess& tavelin = program.start({QStringLiteral("--no-splash")}, desktop.displayName());
        const qint64 pid = tavelin.processId();
        // The viewer has asked to be mapped and named itself; the window manager has not seen it yet.
        const std::optional<DesktopProbe::WindowId> viewer = DesktopProbe::waitForWindow(
            [&] { return probe.windowsOfProcess(pid); },
            [&](DesktopProbe::WindowId window) { return probe.name(window) == yankee.line(); }, StartLimit);
        const bool framedEarly = viewer && probe.frameGeometry(*viewer) != probe.geometry(*viewer);
        desktop.resumeWindowManager();
        QVERIFY2(viewer, "the viewer shows the first source");
        QVERIFY2(!framedEarly, "the window manager was held while the viewer came up");
        // The program places and fits the viewer when the frame comes; the window manager, woken, frames it.
        QVERIFY2(DesktopProbe::waitForWindow(
                     [&] {
                         probe.wakeWindowManager();
                         return QList<DesktopProbe::WindowId>{*viewer};
                     },
                     [&](DesktopProbe::WindowId window) {
                         return probe.frameGeometry(window) != probe.geometry(window);
                     },
                     StepLimit),
                 "the window manager frames the viewer once it goes on");

        // The third cycle's stalled request: the second source's refit has ended.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() > 2, StartLimit);
        QCOMPARE(probe.name(*viewer), zulu.line());
        const QString seen = describe(probe, *viewer);
        QVERIFY2(probe.frameGeometry(*viewer) != probe.geometry(*viewer), qPrintable(seen));
        QVERIFY2(probe.frameGeometry(*viewer).topLeft() == QPoint(0, 0), qPrintable(seen));
        QVERIFY2(probe.geometry(*viewer).size() == firstSize, qPrintable(seen));
    }

    void windowsOpenInsideTheWorkArea_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::newRow("1366x768, large font") << QSize(1366, 768) << "QT_FONT_DPI"
                                              << "144";
        QTest::newRow("1920x1080, scale 2") << QSize(1920, 1080) << "QT_SCALE_FACTOR"
                                            << "2";
    }

    // With a large font or scale the main window and the time-lapse window need more than the screen
    // has: each opens with its whole frame, title bar included, inside the work area.
    void windowsOpenInsideTheWorkArea()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, variable);
        QFETCH(QString, value);
        VirtualDesktop desktop(screen);
        QVERIFY2(!desktop.displayName().isEmpty(), "a second X server starts");
        const DesktopProbe probe(desktop.displayName());
        QVERIFY(probe.isOpen());
        QCOMPARE(probe.screenSize(), screen);
        QTRY_VERIFY2_WITH_TIMEOUT(probe.windowManagerStarted(), "its window manager has started", StepLimit);
        QVERIFY2(desktop.startTrayHost(), "trayer starts");
        QTRY_VERIFY2_WITH_TIMEOUT(probe.trayHostRunning(), "the tray host runs", StepLimit);
        const QRect workArea = probe.workArea();
        ProgramUnderTest program;
        program.setVariable(variable, value);
        QProcess& tavelin = program.start({QStringLiteral("--no-splash")}, desktop.displayName());
        const qint64 pid = tavelin.processId();

        const std::optional<DesktopProbe::WindowId> mainWindow = waitForMainWindowFadedIn(probe, pid);
        QVERIFY2(mainWindow, "the main window shows and fades in");
        QVERIFY2(probe.frameGeometry(*mainWindow) != probe.geometry(*mainWindow),
                 qPrintable(QStringLiteral("the main window is framed: ") + describe(probe, *mainWindow)));
        QVERIFY2(workArea.contains(probe.frameGeometry(*mainWindow)),
                 qPrintable(QStringLiteral("main window: ") + describe(probe, *mainWindow)));

        // "Time-lapse…" on the main window's menu bar, by its access key.
        probe.activate(*mainWindow);
        QTRY_VERIFY_WITH_TIMEOUT(probe.activeWindow() == *mainWindow, StepLimit);
        // A key pressed while the window manager still hands the focus over can reach no window, so
        // it is pressed again until the window shows; the window is one, however often it is asked for.
        std::optional<DesktopProbe::WindowId> timeLapse;
        QElapsedTimer asking;
        asking.start();
        while (!timeLapse && asking.elapsed() < StepLimit) {
            QVERIFY(xdotoolOn(desktop.displayName(), {QStringLiteral("key"), QStringLiteral("alt+t")}));
            timeLapse = probe.waitForNamedWindow(pid, QStringLiteral("Time-lapse"), StepLimit / 4);
        }
        QVERIFY2(timeLapse, "the time-lapse window shows");
        // Its frame is measured once the window manager has framed it; it is fitted then.
        QTRY_VERIFY2_WITH_TIMEOUT(
            probe.frameGeometry(*timeLapse) != probe.geometry(*timeLapse) &&
                workArea.contains(probe.frameGeometry(*timeLapse)),
            qPrintable(QStringLiteral("time-lapse window: ") + describe(probe, *timeLapse)), StepLimit);
        QCOMPARE(tavelin.state(), QProcess::Running);
        tavelin.terminate();
        QVERIFY(tavelin.waitForFinished(15000));
    }

    // "Send Tavelin to Task Tray" and "Show Tavelin" from the tray menu, each on its first try.
    void trayMenuSendsToTheTrayAndBringsBackEveryTime()
    {
        ProgramUnderTest program;
        QProcess& tavelin = program.start({QStringLiteral("--no-splash")});
        const qint64 pid = tavelin.processId();
        const std::optional<DesktopProbe::WindowId> mainWindow = waitForMainWindowFadedIn(*m_probe, pid);
        QVERIFY2(mainWindow, "the main window shows and fades in");
        const std::optional<DesktopProbe::WindowId> icon = waitForTrayIcon(*m_probe, StepLimit);
        QVERIFY2(icon, "the tray icon is embedded in the tray host");
        const QString display = qEnvironmentVariable("DISPLAY");

        for (int round = 1; round <= 10; ++round) {
            const QString where = QStringLiteral("round %1").arg(round);
            const QString sending = chooseFromMenu(*m_probe, display, pid, *icon, {QStringLiteral("t")});
            QVERIFY2(sending.isEmpty(), qPrintable(where + QStringLiteral(": ") + sending));
            QTRY_VERIFY2_WITH_TIMEOUT(
                !m_probe->isViewable(*mainWindow) && !m_probe->managedWindows().contains(*mainWindow),
                qPrintable(where + QStringLiteral(": the window went into the tray")), StepLimit);
            const QString showing = chooseFromMenu(*m_probe, display, pid, *icon, {QStringLiteral("s")});
            QVERIFY2(showing.isEmpty(), qPrintable(where + QStringLiteral(": ") + showing));
            QTRY_VERIFY2_WITH_TIMEOUT(
                m_probe->isViewable(*mainWindow) && !m_probe->isMinimized(*mainWindow) &&
                    m_probe->managedWindows().contains(*mainWindow),
                qPrintable(where + QStringLiteral(": the window came back")), StepLimit);
        }
        QCOMPARE(tavelin.state(), QProcess::Running);
        tavelin.terminate();
        QVERIFY(tavelin.waitForFinished(15000));
    }

    // On a desktop whose tray host starts after the program, the icon appears then, and from then on
    // minimising hides the window into the tray; before, it stays in the task bar.
    void trayHostStartingAfterTheProgramGetsTheIcon()
    {
        VirtualDesktop desktop;
        QVERIFY2(!desktop.displayName().isEmpty(), "a second X server starts");
        const DesktopProbe probe(desktop.displayName());
        QVERIFY(probe.isOpen());
        QTRY_VERIFY2_WITH_TIMEOUT(probe.windowManagerRunning(), "its window manager runs", StepLimit);
        QVERIFY(!probe.trayHostRunning());
        ProgramUnderTest program;
        QProcess& tavelin = program.start({QStringLiteral("--no-splash")}, desktop.displayName());
        const qint64 pid = tavelin.processId();
        const std::optional<DesktopProbe::WindowId> mainWindow = waitForMainWindowFadedIn(probe, pid);
        QVERIFY2(mainWindow, "the main window shows and fades in");

        probe.minimize(*mainWindow);
        QTRY_VERIFY2_WITH_TIMEOUT(probe.isMinimized(*mainWindow), "the window is minimised", StepLimit);
        QVERIFY2(probe.managedWindows().contains(*mainWindow), "without a tray it keeps its task-bar entry");
        probe.activate(*mainWindow);
        QTRY_VERIFY_WITH_TIMEOUT(probe.isViewable(*mainWindow), StepLimit);

        QVERIFY2(desktop.startTrayHost(), "trayer starts");
        QTRY_VERIFY2_WITH_TIMEOUT(probe.trayHostRunning(), "the tray host runs", StepLimit);
        const std::optional<DesktopProbe::WindowId> icon = waitForTrayIcon(probe, StepLimit);
        QVERIFY2(icon, "the icon appears in the tray host that started late");

        probe.minimize(*mainWindow);
        QTRY_VERIFY2_WITH_TIMEOUT(!probe.isViewable(*mainWindow) &&
                                      !probe.managedWindows().contains(*mainWindow),
                                  "minimising now hides the window into the tray", StepLimit);
        QCOMPARE(chooseFromMenu(probe, desktop.displayName(), pid, *icon, {QStringLiteral("s")}), QString());
        QTRY_VERIFY2_WITH_TIMEOUT(probe.isViewable(*mainWindow), "the tray menu brings the window back",
                                  StepLimit);
        QCOMPARE(tavelin.state(), QProcess::Running);
        tavelin.terminate();
        QVERIFY(tavelin.waitForFinished(15000));
    }
};

QTEST_GUILESS_MAIN(tst_DesktopWindows)
#include "tst_DesktopWindows.moc"
