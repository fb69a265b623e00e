#include "e2e/DesktopProbe.h"
#include "e2e/ProgramUnderTest.h"
#include "support/PcxTestEncoder.h"
#include "support/TestHttpServer.h"

#include <optional>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QtTest>

namespace {

// The program runs with AddressSanitizer in CI: starting it and its first cycle take seconds there.
constexpr int StartLimit = 60000;
constexpr int StepLimit = 20000;

const QString ArchiveStamp = QStringLiteral("yyyy-MM-dd-hh-mm-ss");

// A picture whose left and right halves differ, so that the screen tells a stretched wallpaper (the
// halves meet in the middle of the screen) from a centred one (black at the screen's sides).
struct Picture
{
    QSize size;
    QColor left;
    QColor right;
    QByteArray jpeg;
};

QImage twoHalvesImage(QSize size, QColor left, QColor right)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            line[x] = (x < size.width() / 2 ? left : right).rgb();
        }
    }
    return image;
}

Picture twoHalves(QSize size, QColor left, QColor right)
{
    const QImage image = twoHalvesImage(size, left, right);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return Picture{size, left, right, buffer.data()};
}

bool similar(const QColor& seen, const QColor& expected)
{
    // JPEG and the scaling blur colours a little; the pictures' colours lie far apart.
    constexpr int tolerance = 40;
    return seen.isValid() && std::abs(seen.red() - expected.red()) <= tolerance &&
           std::abs(seen.green() - expected.green()) <= tolerance &&
           std::abs(seen.blue() - expected.blue()) <= tolerance;
}

// Points of the screen that no window of the program covers: the viewer sits at the top left, the
// main window in the middle, the tray host along the top right.
QList<QPoint> leftSamples(QSize screen)
{
    return {{screen.width() * 8 / 100, screen.height() * 88 / 100},
            {screen.width() * 15 / 100, screen.height() * 70 / 100}};
}

QList<QPoint> rightSamples(QSize screen)
{
    return {{screen.width() * 92 / 100, screen.height() * 88 / 100},
            {screen.width() * 92 / 100, screen.height() * 30 / 100}};
}

bool screenShowsStretched(const DesktopProbe& probe, const Picture& picture)
{
    const QSize screen = probe.screenSize();
    for (const QPoint& point : leftSamples(screen)) {
        if (!similar(probe.screenColour(point), picture.left)) {
            return false;
        }
    }
    for (const QPoint& point : rightSamples(screen)) {
        if (!similar(probe.screenColour(point), picture.right)) {
            return false;
        }
    }
    return true;
}

QList<QColor> screenColours(const DesktopProbe& probe)
{
    const QSize screen = probe.screenSize();
    QList<QColor> colours;
    for (const QPoint& point : leftSamples(screen) + rightSamples(screen)) {
        colours.append(probe.screenColour(point));
    }
    return colours;
}

QString describeColours(const QList<QColor>& colours)
{
    QStringList names;
    for (const QColor& colour : colours) {
        names.append(colour.name());
    }
    return names.join(QStringLiteral(" "));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList archiveFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

struct Source
{
    QString title;
    QString address;
    QString line() const { return title + QStringLiteral(" ~ ") + address; }
};

// The files a user leaves behind after choosing sources, the refresh time and the outputs: all three,
// or without the viewer.
void writeUserFiles(const ProgramUnderTest& program, const QList<Source>& sources, int refresh,
                    const QString& archiveFolder, bool viewer = true, const QByteArray& moreSettings = {})
{
    QByteArray catalog;
    QByteArray selection;
    for (const Source& source : sources) {
        catalog += source.line().toUtf8() + "\r\n";
        selection += source.line().toUtf8() + ",;}";
    }
    program.writeDocument(QStringLiteral("Tavelin.src"), catalog);
    program.writeDocument(QStringLiteral("Tavelin.sel"), selection + "\r\n");
    program.writeDocument(
        QStringLiteral("Tavelin.ini"),
        "[Tavelin]\r\nrefresh=" + QByteArray::number(refresh) +
            "\r\nImageexpand=1\r\ndisplayondesktop=1\r\ndisplayinfloatingwindow=" + (viewer ? "1" : "0") +
            "\r\nPicturearchive=1\r\nArchivePath=" + archiveFolder.toUtf8() + "\r\n" + moreSettings);
}

// How many points of the area, three pixels apart, the screen shows in another colour than this.
int pointsNotOfColour(const DesktopProbe& probe, const QRect& area, const QColor& colour)
{
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3) {
            differing += similar(probe.screenColour({x, y}), colour) ? 0 : 1;
        }
    }
    return differing;
}

QString describe(const QProcess& process)
{
    return QStringLiteral("state %1, exit code %2").arg(process.state()).arg(process.exitCode());
}

} // namespace

class tst_DesktopRun : public QObject
{
    Q_OBJECT

private:
    std::optional<DesktopProbe::WindowId> waitForMainWindow(const QProcess& process) const
    {
        return m_probe->waitForNamedWindow(process.processId(), QStringLiteral("Tavelin "), StartLimit);
    }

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

    void cycleFetchesEachSourceOntoTheDesktopViewerAndArchive()
    {
        TestHttpServer server;
        QVERIFY(server.isListening());
        const Picture first = twoHalves(QSize(640, 480), QColor(220, 30, 30), QColor(30, 200, 30));
        const Picture second = twoHalves(QSize(400, 300), QColor(30, 30, 220), QColor(230, 220, 40));
        server.setAnswer("/a.jpg", TestHttpServer::ok(first.jpeg));
        server.setAnswer("/b.jpg", TestHttpServer::ok(second.jpeg));
        const Source alpha{QStringLiteral("Alpha"), server.url(QStringLiteral("/a.jpg"))};
        const Source bravo{QStringLiteral("Bravo"), server.url(QStringLiteral("/b.jpg"))};

        ProgramUnderTest program;
        const QString archive = program.home() + QStringLiteral("/Archive/");
        QVERIFY(QDir().mkpath(archive));
        // A few seconds per picture: on a busy machine one screenshot of the root window can take
        // most of a second, and each picture must be caught on the screen while it is there.
        writeUserFiles(program, {alpha, bravo}, 5, archive);
        const QString wallpaperFile = program.documents() + QStringLiteral("wallpaper.JPG");
        QProcess& tavelin = program.start();
        const qint64 pid = tavelin.processId();

        // Each picture stays only one refresh period, so everything is watched in one loop.
        bool firstFile = false;
        bool firstOnScreen = false;
        bool firstInViewer = false;
        bool secondFile = false;
        bool secondOnScreen = false;
        bool secondInViewer = false;
        QString viewerSeen;
        QDeadlineTimer deadline(StartLimit + 30000);
        while (!(firstFile && firstOnScreen && firstInViewer && secondFile && secondOnScreen &&
                 secondInViewer) &&
               !deadline.hasExpired() && tavelin.state() == QProcess::Running) {
            const QByteArray wallpaper = fileBytes(wallpaperFile);
            firstFile = firstFile || wallpaper == first.jpeg;
            secondFile = secondFile || wallpaper == second.jpeg;
            firstOnScreen = firstOnScreen || screenShowsStretched(*m_probe, first);
            secondOnScreen = secondOnScreen || screenShowsStretched(*m_probe, second);
            for (const DesktopProbe::WindowId window : m_probe->viewableWindowsOfProcess(pid)) {
                const QString name = m_probe->name(window);
                const QRect area = m_probe->geometry(window);
                if (name == alpha.line() && area.size() == first.size) {
                    firstInViewer = true;
                } else if (name == bravo.line()) {
                    secondInViewer = true;
                } else if (name.contains(QLatin1Char('~'))) {
                    viewerSeen = QStringLiteral("%1 at %2x%3").arg(name).arg(area.width()).arg(area.height());
                }
            }
            QTest::qWait(50);
        }
        QVERIFY2(firstFile, "wallpaper.JPG holds the first served picture");
        QVERIFY2(firstOnScreen,
                 qPrintable(QStringLiteral("the root window shows the first picture stretched over the "
                                           "screen; seen last at the sample points: ") +
                            describeColours(screenColours(*m_probe))));
        QVERIFY2(
            firstInViewer,
            qPrintable(QStringLiteral("the viewer shows the first source at the picture's size; seen: ") +
                       viewerSeen));
        QVERIFY2(secondFile, "the rotation reaches the second source: wallpaper.JPG holds its picture");
        QVERIFY2(secondOnScreen, "the root window shows the second picture stretched over the screen");
        QVERIFY2(secondInViewer, "the viewer's caption is the second source line");

        // A third cycle asks the first source again, which serves the same picture.
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().size() >= 3, StepLimit);
        // From here on every request stalls: the archive then holds the copies of the cycles whose
        // requests were answered, and the next request proves that the last of them has ended.
        server.setAnswer("/a.jpg", TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Stall));
        server.setAnswer("/b.jpg", TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Stall));
        const QList<TestHttpServer::Request> answered = server.requests();
        QTRY_VERIFY2_WITH_TIMEOUT(server.requests().size() > answered.size(),
                                  "the cycle after the answered ones asks for its picture", StepLimit);

        const QList<QByteArray> rotation{"/a.jpg", "/b.jpg"};
        for (qsizetype index = 0; index < answered.size(); ++index) {
            const TestHttpServer::Request& request = answered.at(index);
            QCOMPARE(request.method, QByteArray("GET"));
            QVERIFY2(request.requestLine.endsWith(" HTTP/1.0"), request.requestLine.constData());
            // One request per cycle, the sources in turn.
            QCOMPARE(request.path, rotation.at(index % 2));
        }
        const qsizetype cycles = answered.size();
        QVERIFY(cycles >= 3);

        // Each source serves its one picture every cycle: only its first is new, so the archive holds
        // one copy of each.
        const QStringList copies = archiveFiles(archive);
        QCOMPARE(copies.size(), 2);
        const QRegularExpression copyName(
            QStringLiteral("^(Alpha|Bravo) (\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d)\\.JPG$"));
        int alphaCopies = 0;
        for (const QString& copy : copies) {
            const QRegularExpressionMatch match = copyName.match(copy);
            QVERIFY2(match.hasMatch(), qPrintable(copy));
            QVERIFY2(QDateTime::fromString(match.captured(2), ArchiveStamp).isValid(), qPrintable(copy));
            const bool isAlpha = match.captured(1) == QLatin1String("Alpha");
            alphaCopies += isAlpha ? 1 : 0;
            QVERIFY2(fileBytes(archive + copy) == (isAlpha ? first.jpeg : second.jpeg), qPrintable(copy));
        }
        QCOMPARE(alphaCopies, 1);
        QCOMPARE(tavelin.state(), QProcess::Running);
    }

    // The plain X11 wallpaper reads pictures as the viewer does: a PCX picture (our own reader) and a
    // JPEG larger than Qt's own decoding limit reach the root window.
    void uncommonPicturesReachTheRootWallpaper_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        // Colours of their own: the screen must not show the row before it.
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("right");
        QTest::newRow("PCX") << QStringLiteral("/old.pcx") << QSize(640, 480) << QColor(240, 120, 20)
                             << QColor(20, 120, 240);
        QTest::newRow("JPEG of 8000 x 6000") << QStringLiteral("/huge.jpg") << QSize(8000, 6000)
                                             << QColor(200, 200, 30) << QColor(120, 30, 160);
    }

    void uncommonPicturesReachTheRootWallpaper()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        QFETCH(QColor, left);
        QFETCH(QColor, right);
        TestHttpServer server;
        Picture picture = twoHalves(size, left, right);
        if (path.endsWith(QLatin1String(".pcx"))) {
            picture.jpeg = PcxTestEncoder::encode(
                twoHalvesImage(size, picture.left, picture.right).convertToFormat(QImage::Format_RGB888),
                PcxTestEncoder::Layout::TrueColour);
        }
        server.setAnswer(path.toUtf8(), TestHttpServer::ok(picture.jpeg));
        ProgramUnderTest program;
        const QString archive = program.home() + QStringLiteral("/Archive/");
        QVERIFY(QDir().mkpath(archive));
        const Source source{QStringLiteral("Uncommon"), server.url(path)};
        // A viewer at the picture's size would cover the screen.
        writeUserFiles(program, {source}, 3600, archive, false);
        QProcess& tavelin = program.start();

        QTRY_VERIFY2_WITH_TIMEOUT(screenShowsStretched(*m_probe, picture), qPrintable(describe(tavelin)),
                                  StartLimit);
        // The cycle goes on to its end: the archive copy.
        QTRY_COMPARE_WITH_TIMEOUT(archiveFiles(archive).size(), 1, StepLimit);
        QCOMPARE(tavelin.state(), QProcess::Running);
    }

    // The picture's source and time sit in the top right corner of the wallpaper and of the viewer,
    // a line's height in from the edges, at a size that follows the screen's and the window's height.
    void pictureAgeOnTheWallpaperAndTheViewer_data()
    {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<bool>("shown");
        QTest::newRow("on") << QByteArray("Showpictureage=1\r\n") << true;
        QTest::newRow("off by default") << QByteArray() << false;
    }

    void pictureAgeOnTheWallpaperAndTheViewer()
    {
        QFETCH(QByteArray, setting);
        QFETCH(bool, shown);
        TestHttpServer server;
        const QColor light(235, 235, 150);
        const Picture picture = twoHalves(QSize(640, 480), light, light);
        TestHttpServer::Answer answer = TestHttpServer::ok(picture.jpeg);
        answer.headers.append({QByteArray("Last-Modified"), QByteArray("Wed, 16 Dec 2026 02:30:00 GMT")});
        server.setAnswer("/age.jpg", answer);
        ProgramUnderTest program;
        const QString archive = program.home() + QStringLiteral("/Archive/");
        QVERIFY(QDir().mkpath(archive));
        const Source source{QStringLiteral("Radar Europe"), server.url(QStringLiteral("/age.jpg"))};
        writeUserFiles(program, {source}, 3600, archive, true, setting);
        QProcess& tavelin = program.start();
        const qint64 pid = tavelin.processId();

        QTRY_VERIFY2_WITH_TIMEOUT(screenShowsStretched(*m_probe, picture), qPrintable(describe(tavelin)),
                                  StartLimit);
        const std::optional<DesktopProbe::WindowId> viewer =
            m_probe->waitForNamedWindow(pid, source.line(), StepLimit);
        QVERIFY2(viewer, "the viewer shows the picture");
        QTRY_COMPARE_WITH_TIMEOUT(archiveFiles(archive).size(), 1, StepLimit);

        // A line is about a 30th of the height: the label's right part lies in these areas.
        const QSize screen = m_probe->screenSize();
        const int screenLine = screen.height() / 30;
        const QRect wallpaperCorner(screen.width() - 4 * screenLine, screenLine + screenLine / 4,
                                    2 * screenLine, screenLine / 2);
        QTRY_VERIFY_WITH_TIMEOUT(m_probe->geometry(*viewer).size() == picture.size, StepLimit);
        const QRect client = m_probe->geometry(*viewer);
        const int viewerLine = client.height() / 30;
        const QRect viewerCorner(client.right() - 4 * viewerLine, client.top() + viewerLine + viewerLine / 4,
                                 2 * viewerLine, viewerLine / 2);
        for (const QRect& corner : {wallpaperCorner, viewerCorner}) {
            const int differing = pointsNotOfColour(*m_probe, corner, light);
            const int points = ((corner.width() + 2) / 3) * ((corner.height() + 2) / 3);
            if (shown) {
                QVERIFY2(differing > points / 2,
                         qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(points)));
            } else {
                QCOMPARE(differing, 0);
            }
        }
        // The archive and the local file keep the picture as served.
        QCOMPARE(fileBytes(archive + archiveFiles(archive).constFirst()), picture.jpeg);
        QCOMPARE(fileBytes(program.documents() + QStringLiteral("wallpaper.JPG")), picture.jpeg);
        QCOMPARE(tavelin.state(), QProcess::Running);
    }

    void trayIconSnapsShowsItsMenuAndBringsTheWindowBack()
    {
        TestHttpServer server;
        const Picture picture = twoHalves(QSize(320, 240), QColor(200, 40, 200), QColor(40, 200, 200));
        server.setAnswer("/c.jpg", TestHttpServer::ok(picture.jpeg));
        ProgramUnderTest program;
        const QString archive = program.home() + QStringLiteral("/Archive/");
        QVERIFY(QDir().mkpath(archive));
        // One cycle at start and no other during the test.
        writeUserFiles(program, {{QStringLiteral("Charlie"), server.url(QStringLiteral("/c.jpg"))}}, 3600,
                       archive);
        QProcess& tavelin = program.start();
        const qint64 pid = tavelin.processId();

        const std::optional<DesktopProbe::WindowId> mainWindow = waitForMainWindow(tavelin);
        QVERIFY2(mainWindow, qPrintable(describe(tavelin)));
        QTRY_COMPARE_WITH_TIMEOUT(archiveFiles(archive).size(), 1, StartLimit);

        // The embedded icon is the program's small window inside the tray host.
        const std::optional<DesktopProbe::WindowId> icon = DesktopProbe::waitForWindow(
            [&] { return m_probe->windowsOfClassInstance(QStringLiteral("tavelin")); },
            [&](DesktopProbe::WindowId window) {
                const QSize size = m_probe->geometry(window).size();
                return m_probe->isViewable(window) && size.width() <= 32 && size.height() <= 32;
            },
            StepLimit);
        QVERIFY2(icon, "the tray icon is embedded in the tray host");
        const QString iconId = QString::number(*icon);

        // Minimised, the main window leaves the screen and the window manager's list (the task bar).
        QVERIFY(ProgramUnderTest::xdotool({QStringLiteral("windowminimize"), QString::number(*mainWindow)}));
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_probe->isViewable(*mainWindow) && !m_probe->managedWindows().contains(*mainWindow), StepLimit);

        // A snap in the second of the first copy would only replace that copy.
        const QString firstCopy = archiveFiles(archive).first();
        QTRY_VERIFY_WITH_TIMEOUT(!firstCopy.contains(QDateTime::currentDateTime().toString(ArchiveStamp)),
                                 3000);
        QVERIFY(ProgramUnderTest::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), iconId,
                                           QStringLiteral("11"), QStringLiteral("11"),
                                           QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE_WITH_TIMEOUT(archiveFiles(archive).size(), 2, StepLimit);
        for (const QString& copy : archiveFiles(archive)) {
            QVERIFY2(copy.startsWith(QLatin1String("Charlie ")) && copy.endsWith(QLatin1String(".JPG")),
                     qPrintable(copy));
            QVERIFY2(fileBytes(archive + copy) == picture.jpeg, qPrintable(copy));
        }
        QVERIFY2(!m_probe->isViewable(*mainWindow),
                 "a snap from the tray leaves the main window in the tray");

        // A right click shows the tray menu, also while the program is in the tray.
        const QList<DesktopProbe::WindowId> before = m_probe->viewableWindowsOfProcess(pid);
        QVERIFY(ProgramUnderTest::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), iconId,
                                           QStringLiteral("11"), QStringLiteral("11"),
                                           QStringLiteral("click"), QStringLiteral("3")}));
        const std::optional<DesktopProbe::WindowId> menu = DesktopProbe::waitForWindow(
            [&] { return m_probe->viewableWindowsOfProcess(pid); },
            [&](DesktopProbe::WindowId window) { return !before.contains(window); }, StepLimit);
        QVERIFY2(menu, "the tray menu shows");
        QVERIFY2(!m_probe->isViewable(*mainWindow), "the tray menu alone does not restore the main window");

        // "&Show Tavelin" by its access key.
        QVERIFY(ProgramUnderTest::xdotool({QStringLiteral("key"), QStringLiteral("s")}));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_probe->isViewable(*mainWindow) && m_probe->managedWindows().contains(*mainWindow), StepLimit);
        QTRY_VERIFY_WITH_TIMEOUT(!m_probe->isViewable(*menu), StepLimit);
        QCOMPARE(archiveFiles(archive).size(), 2);
        QCOMPARE(tavelin.state(), QProcess::Running);
    }

    void closingDuringADownloadAsksAndExitsPromptly_data()
    {
        QTest::addColumn<int>("answeredCycles");
        // The first cycle runs before the event loop starts; its wait is the only one that can see
        // the close.
        QTest::newRow("first cycle") << 0;
        QTest::newRow("later cycle") << 1;
    }

    void closingDuringADownloadAsksAndExitsPromptly()
    {
        QFETCH(int, answeredCycles);
        TestHttpServer server;
        const Picture picture = twoHalves(QSize(640, 480), QColor(240, 140, 20), QColor(20, 120, 60));
        QList<TestHttpServer::Answer> answers;
        for (int cycle = 0; cycle < answeredCycles; ++cycle) {
            answers << TestHttpServer::ok(picture.jpeg);
        }
        answers << TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Stall);
        server.setAnswers("/d.jpg", answers);
        ProgramUnderTest program;
        const QString archive = program.home() + QStringLiteral("/Archive/");
        QVERIFY(QDir().mkpath(archive));
        writeUserFiles(program, {{QStringLiteral("Delta"), server.url(QStringLiteral("/d.jpg"))}}, 2,
                       archive);
        const QList<QColor> screenBefore = screenColours(*m_probe);
        QProcess& tavelin = program.start();
        const qint64 pid = tavelin.processId();

        const std::optional<DesktopProbe::WindowId> mainWindow = waitForMainWindow(tavelin);
        QVERIFY2(mainWindow, qPrintable(describe(tavelin)));
        if (answeredCycles > 0) {
            QTRY_VERIFY_WITH_TIMEOUT(screenShowsStretched(*m_probe, picture), StartLimit);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(server.requests().size() > answeredCycles, "a request is in flight",
                                  StartLimit);
        const QList<QColor> screenInFlight = screenColours(*m_probe);
        if (answeredCycles == 0) {
            QCOMPARE(screenInFlight, screenBefore);
        }

        const QList<DesktopProbe::WindowId> before = m_probe->viewableWindowsOfProcess(pid);
        m_probe->requestClose(*mainWindow);
        const std::optional<DesktopProbe::WindowId> question =
            m_probe->waitForNamedWindow(pid, QStringLiteral("Tavelin"), StepLimit, before);
        QVERIFY2(question, "the close asks whether to clear the desktop image");
        // Return picks the default answer, No: the wallpaper stays. The key goes where the user's
        // would, to the focused box.
        QVERIFY(ProgramUnderTest::xdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*question)}));
        QVERIFY(ProgramUnderTest::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

        QVERIFY2(tavelin.waitForFinished(15000),
                 qPrintable(
                     QStringLiteral("the program ends although its download never finishes; windows left: %1")
                         .arg(m_probe->viewableWindowsOfProcess(pid).size())));
        QCOMPARE(tavelin.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tavelin.exitCode(), 0);
        QCOMPARE(screenColours(*m_probe), screenInFlight);
        QVERIFY(m_probe->windowsOfClassInstance(QStringLiteral("tavelin")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_DesktopRun)
#include "tst_DesktopRun.moc"
