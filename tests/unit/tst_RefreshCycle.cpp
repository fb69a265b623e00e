/*
 * Tests for RefreshCycle, which takes the next selected source, has a downloader fetch its picture
 * and, if that works, hands the picture to the wallpaper step, the window viewer and the archive
 * before it switches the refresh timer back on. Rig uses a FakeDownloader that writes a small file
 * and finishes as soon as it is started, so tests can script outcomes and status lines. ServedRig
 * uses the real ThreadDownloader against a local TestHttpServer, so timeouts, non-picture answers,
 * conditional requests and the LastPictures state file are all exercised. The cycle moves on
 * through queued events, so both rigs' runCycle spin the event loop until isIdle. Tests then check
 * the Logs texts, the fake desktop's call list, the viewer's record and the archive folder.
 */
#include "config/SourceCatalog.h"
#include "cycle/ContentHash.h"
#include "cycle/CyclePicture.h"
#include "cycle/RefreshCycle.h"
#include "cycle/StatusTexts.h"
#include "cycle/ThreadDownloader.h"
#include "support/FakeDesktop.h"
#include "support/FakeDownloader.h"
#include "support/FakePrompts.h"
#include "support/FileSizeLimit.h"
#include "support/HeldPipe.h"
#include "support/TestHttpServer.h"

#include <atomic>
#include <optional>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Title and address joined by " ~ ". This is Rig's default selection, and its title "Radar US"
// appears in many of the expected status texts.
const QString radarUs = QStringLiteral("Radar US ~ http://127.0.0.1/radar/us.jpg");

// Viewer that records state.localFile for each showing. It can also report whether it was handed
// the picture the wallpaper step already read, and it can fail on request with its own red status
// text.
class RecordingViewer final : public ViewerDisplay
{
public:
    RecordingViewer(Logs& logs, CycleState& state) : m_logs(logs), m_state(state) {}

    bool showPicture(const CyclePicture& picture, const PictureShowing&) override
    {
        shownFiles.append(m_state.localFile);
        if (readsPicture) {
            // True only when the picture handed over names the current local file and already
            // carries a wallpaper layout, that is, when it was read once for the desktop and
            // passed on.
            foundReadAlready.append(picture.file == m_state.localFile && picture.wallpaperLayout.has_value());
        }
        // On failure the viewer sets the red status itself; viewerFailureEndsCycle expects that
        // text to remain the final one.
        if (!succeeds) {
            m_logs.setStatus(QStringLiteral("Error loading in window image: ") + m_state.sourceTitle,
                             StatusColour::Red);
        }
        return succeeds;
    }

    QStringList shownFiles;
    // false makes showPicture return false, and the tests expect the cycle to end there, before
    // the archive.
    bool succeeds = true;
    // Notes whether the picture handed over is the one read for the wallpaper.
    bool readsPicture = false;
    QList<bool> foundReadAlready;

private:
    // Both references point into the owning rig, which declares logs and state before the viewer.
    Logs& m_logs;
    CycleState& m_state;
};

class CountingSound final : public SoundPlayer
{
public:
    // Counts camera sounds: ordinary archiving expects none, and a Quick Snap expects exactly one.
    void playCamera() override { ++plays; }
    int plays = 0;
};

// The cycle with everything around it: a fake worker that, as soon as it is started, writes the
// picture, reports its response line and finishes, unless a test takes over.
struct Rig
{
    // Members are built in declaration order, and wallpaper, viewer, archive and cycle take
    // references to the members above them; moving one of those above its dependencies would hand
    // it an object that has not been constructed yet.
    QTemporaryDir data;
    QTemporaryDir archiveRoot;
    CycleState state;
    Settings settings;
    Logs logs;
    RefreshTimer timer;
    FakeDownloader downloader;
    FakeDesktopFactory desktop;
    FakePrompts prompts;
    CountingSound sound;
    WallpaperStep wallpaper{desktop, state, settings, logs};
    RecordingViewer viewer{logs, state};
    PictureArchive archive{state, settings, prompts, sound};
    RefreshCycle cycle{state, settings, logs, timer, downloader, wallpaper, viewer, archive};

    // false leaves the download pending after start, so a test can act while the cycle waits and
    // then call finishDownload itself.
    bool autoFinish = true;
    // finishDownload reports outcome and statusLine; downloadOutcome varies both to cover success
    // and failure.
    DownloadOutcome outcome = DownloadOutcome::Finished;
    QString statusLine = QStringLiteral("HTTP/1.1 200 OK");

    Rig()
    {
        // The trailing slash matters because expected paths are built by plain concatenation, for
        // example dataFolder + "wallpaper.JPG".
        state.dataFolder = data.path() + QLatin1Char('/');
        state.selectedSources = {radarUs};
        settings.displayOnDesktop = OutputSwitch::On;
        // A long interval with the timer on: timerOffDoesNothing shows that a disabled timer makes
        // a cycle do nothing.
        timer.setInterval(std::chrono::milliseconds(3600000));
        timer.setEnabled(true);
        // Called when the cycle starts its download; finishing from inside the call covers the
        // common case, and tests that need other behaviour replace this handler.
        downloader.onStart = [this](const DownloadRequest&) {
            if (autoFinish) {
                finishDownload();
            }
        };
    }

    // Runs one cycle to its end, as the event loop moves it on.
    bool runCycle()
    {
        // runCycle only starts the work; qWaitFor keeps processing events for up to 10 s, so false
        // means the cycle never became idle again.
        cycle.runCycle();
        return QTest::qWaitFor([this] { return cycle.isIdle(); }, 10000);
    }

    void finishDownload()
    {
        // The last request belongs to the current cycle, even after several cycles. The file
        // written, "picture of " plus the title, is the content the Quick Snap test expects to
        // find in its copy.
        const DownloadRequest request = downloader.requests.constLast();
        QFile file(request.localFile);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("picture of " + request.sourceTitle.toUtf8());
        }
        // The response line is logged before the finish is reported, so radarUsRoad finds it last
        // among the activity lines.
        logs.addActivityLine(QStringLiteral("Response-Text: ") + statusLine);
        downloader.finish(outcome, FakeDownloader::resultFor(request, statusLine));
    }

    // A subfolder that does not exist until useArchive creates it, so
    // missingArchiveFolderClearsStatusBar can point the archive at a missing folder.
    QString archiveFolder() const { return archiveRoot.path() + QStringLiteral("/archive/"); }

    // Files only, sorted by name, so tests can check the order of archive copies.
    QStringList archivedFiles() const { return QDir(archiveFolder()).entryList(QDir::Files, QDir::Name); }

    void useArchive()
    {
        QDir().mkpath(archiveFolder());
        settings.archivePictures = OutputSwitch::On;
        settings.archivePath = archiveFolder();
    }

    // The state every completed cycle should leave behind, except when nothing is selected or no
    // output is chosen.
    void verifyIdleWithTimerOn() const
    {
        QVERIFY(cycle.isIdle());
        QVERIFY(timer.isEnabled());
    }
};

// The cycle with the real download worker against a local server and the real wait, all three
// outputs on: what the user meets when a source or the disk misbehaves.
struct ServedRig
{
    // Declared first so it is destroyed last, after the downloader that may still be talking to
    // it.
    TestHttpServer server;
    QTemporaryDir data;
    QTemporaryDir archiveRoot;
    CycleState state;
    Settings settings;
    Logs logs;
    RefreshTimer timer;
    // The real worker logs into the rig's Logs, which is declared above it so it exists first.
    ThreadDownloader downloader{logs};
    FakeDesktopFactory desktop;
    FakePrompts prompts;
    CountingSound sound;
    WallpaperStep wallpaper{desktop, state, settings, logs};
    RecordingViewer viewer{logs, state};
    PictureArchive archive{state, settings, prompts, sound};
    RefreshCycle cycle{state, settings, logs, timer, downloader, wallpaper, viewer, archive};

    ServedRig()
    {
        state.dataFolder = data.path() + QLatin1Char('/');
        settings.displayOnDesktop = OutputSwitch::On;
        settings.displayInWindow = OutputSwitch::On;
        settings.archivePictures = OutputSwitch::On;
        // The archive is the temp folder's root, so archivedFiles lists that root directly.
        settings.archivePath = archiveRoot.path() + QLatin1Char('/');
        timer.setInterval(std::chrono::milliseconds(3600000));
        timer.setEnabled(true);
    }

    // Runs one cycle to its end, as the event loop moves it on.
    bool runCycle()
    {
        cycle.runCycle();
        // 30 s, longer than the 20 s total limit that some tests give the real downloader.
        return QTest::qWaitFor([this] { return cycle.isIdle(); }, 30000);
    }

    QString source(const QString& title, const QString& path) const
    {
        return title + QStringLiteral(" ~ ") + server.url(path);
    }

    QStringList archivedFiles() const
    {
        // Hidden files are counted too, so a hidden temporary copy left in the archive makes the
        // "nothing archived" checks fail.
        return QDir(archiveRoot.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    qsizetype wallpaperSets() const
    {
        // Counts both kinds of hand-over, setWallpaper: with a file and setWallpaperPicture: with
        // a painted picture, but not setWallpaperOptions; for example, one full cycle's five calls
        // give 1.
        return desktop.calls.filter(QRegularExpression(QStringLiteral("^setWallpaper(Picture)?:"))).size();
    }

    // The conditions each request of the server carried, as "If-None-Match: <value>" and
    // "If-Modified-Since: <value>" joined by "; ", or an empty text.
    QStringList requestConditions() const { return conditionsOf(server); }

    // Static so the restart tests can read a server that outlives the rigs using it; there is one
    // entry per request, in arrival order.
    static QStringList conditionsOf(const TestHttpServer& server)
    {
        QStringList conditions;
        for (const TestHttpServer::Request& request : server.requests()) {
            QStringList carried;
            for (const QByteArray& name : {QByteArray("If-None-Match"), QByteArray("If-Modified-Since")}) {
                // isNull separates a missing header from one sent with an empty value, so only
                // headers actually sent are listed.
                if (const QByteArray value = request.header(name); !value.isNull()) {
                    carried.append(QString::fromLatin1(name + ": " + value));
                }
            }
            conditions.append(carried.join(QStringLiteral("; ")));
        }
        return conditions;
    }
};

// Takes the answer by value, so a shared base answer stays unchanged when a header is added to its
// copy.
TestHttpServer::Answer withHeader(TestHttpServer::Answer answer, const QByteArray& name,
                                  const QByteArray& value)
{
    answer.headers.append({name, value});
    return answer;
}

// A 304 with an empty body, used after a first answer that carried validators.
const TestHttpServer::Answer notModified = TestHttpServer::ok("", "HTTP/1.0 304 Not Modified");

// The error lines without their time stamps.
QStringList withoutTimeStamps(const QStringList& lines)
{
    // Removes one bracketed stamp and the space after it at the start of a line, for example
    // "[stamp] Radar: ..." becomes "Radar: ...".
    static const QRegularExpression stamp(QStringLiteral("^\\[[^\\[\\]]+\\] "));
    QStringList rest;
    for (const QString& line : lines) {
        // The copy is needed because remove changes the string it is called on.
        rest.append(QString(line).remove(stamp));
    }
    return rest;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file reads as empty, so a comparison fails cleanly instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed download hands nothing to the desktop, the viewer or the archive, and the picture on show
// stays whole with no temporary file beside it.
void verifyNothingDeliveredAndPictureKept(const ServedRig& rig, const QString& localFile)
{
    // Both rigs' desktops log every call, so an empty list means the wallpaper step was never
    // reached.
    QVERIFY(rig.desktop.calls.isEmpty());
    QVERIFY(rig.viewer.shownFiles.isEmpty());
    QVERIFY(rig.archivedFiles().isEmpty());
    QCOMPARE(readFile(localFile), QByteArray("the picture on show"));
    // Only wallpaper.PNG may be left, hidden files included, so a temporary download file left
    // beside it would fail this check.
    QCOMPARE(QDir(rig.data.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("wallpaper.PNG")});
}

} // namespace

class tst_RefreshCycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileTypeScan_data()
    {
        // The type comes from a scan of the whole address, host included, in a fixed order of
        // checks: "x.jpg/y.gif" gives GIF, and "loop.webp?poster=a.jpg" gives JPG. "jpeg" and
        // ".php" match nothing and give ERR, with typeFound false; the scan ignores case, and
        // "tiff" counts as TIF.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("imageExt");
        QTest::addColumn<bool>("typeFound");
        QTest::newRow("jpg") << "http://127.0.0.1/radar/us.jpg"
                             << "JPG" << true;
        QTest::newRow("jpeg matches nothing") << "http://127.0.0.1/radar/us.jpeg"
                                              << "ERR" << false;
        QTest::newRow("gif before jpg") << "http://127.0.0.1/x.jpg/y.gif"
                                        << "GIF" << true;
        QTest::newRow("host holds gif") << "http://cam.gif.example/shot.png"
                                        << "GIF" << true;
        QTest::newRow("lower-case png") << "http://127.0.0.1/map.png"
                                        << "PNG" << true;
        QTest::newRow("upper-case bmp") << "http://127.0.0.1/MAP.BMP"
                                        << "BMP" << true;
        QTest::newRow("tiff counts as tif") << "http://127.0.0.1/sat.tiff"
                                            << "TIF" << true;
        QTest::newRow("pcx") << "http://127.0.0.1/old.pcx"
                             << "PCX" << true;
        QTest::newRow("script") << "http://127.0.0.1/cam.php?id=3"
                                << "ERR" << false;
        QTest::newRow("webp") << "http://127.0.0.1/loop.webp"
                              << "WEBP" << true;
        QTest::newRow("jpg before webp") << "http://127.0.0.1/loop.webp?poster=a.jpg"
                                         << "JPG" << true;
    }

    void fileTypeScan()
    {
        QFETCH(QString, address);
        QFETCH(QString, imageExt);
        QFETCH(bool, typeFound);
        Rig rig;
        // Starts out true, so the "matches nothing" rows show that the cycle sets it false itself.
        rig.state.typeFound = true;
        rig.state.selectedSources = {QStringLiteral("Source ~ ") + address};

        QVERIFY(rig.runCycle());

        QCOMPARE(rig.downloader.requests.size(), 1);
        const DownloadRequest request = rig.downloader.requests.constFirst();
        // Even ERR names the local file, for example "wallpaper.ERR".
        const QString localFile = rig.state.dataFolder + QStringLiteral("wallpaper.") + imageExt;
        QCOMPARE(request.imageType, imageExt);
        QCOMPARE(request.typeFound, typeFound);
        QCOMPARE(request.localFile, localFile);
        QCOMPARE(rig.state.imageType, imageExt);
        QCOMPARE(rig.state.localFile, localFile);
        // The output file is the first activity line of a cycle.
        QCOMPARE(rig.logs.activityLines().constFirst(), QStringLiteral("OutPut-File: ") + localFile);
    }

    void scanLetsPendingEventsRun()
    {
        Rig rig;
        bool eventRan = false;
        bool ranBeforeStart = false;
        // Queued before the cycle starts; the download must not start until this pending event has
        // run.
        QTimer::singleShot(0, &rig.cycle, [&eventRan] { eventRan = true; });
        rig.downloader.onStart = [&](const DownloadRequest&) {
            ranBeforeStart = eventRan;
            rig.finishDownload();
        };

        QVERIFY(rig.runCycle());

        QVERIFY(ranBeforeStart);
    }

    void titleAndAddress_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::newRow("unsafe characters") << "North/South: Rain*? ~ http://127.0.0.1/n.gif"
                                           << "North-South- Rain--"
                                           << "http://127.0.0.1/n.gif";
        QTest::newRow("the rest") << "Back\\slash \"q\" <a>|b ~ http://127.0.0.1/x.png"
                                  << "Back-slash -q- -a--b"
                                  << "http://127.0.0.1/x.png";
        QTest::newRow("padded") << "   Padded   ~   http://127.0.0.1/p.jpg   "
                                << "Padded"
                                << "http://127.0.0.1/p.jpg";
        QTest::newRow("second tilde") << "Tilde ~ http://127.0.0.1/p.jpg?a~b"
                                      << "Tilde"
                                      << "http://127.0.0.1/p.jpg?a~b";
        QTest::newRow("non-ASCII") << "Zürich ~ http://127.0.0.1/z.jpg"
                                   << "Zürich"
                                   << "http://127.0.0.1/z.jpg";
        QTest::newRow("no tilde") << "http://127.0.0.1/bare.jpg"
                                  << ""
                                  << "http://127.0.0.1/bare.jpg";
        QTest::newRow("no-break space is part of the title") << "\t Radar  ~ http://127.0.0.1/r.jpg"
                                                             << " Radar "
                                                             << "http://127.0.0.1/r.jpg";
    }

    void titleAndAddress()
    {
        QFETCH(QString, line);
        QFETCH(QString, title);
        QFETCH(QString, address);
        Rig rig;
        rig.state.selectedSources = {line};

        QVERIFY(rig.runCycle());

        // sourceLine holds the catalog's trimmed entry, not the raw line.
        QCOMPARE(rig.state.sourceLine, SourceCatalog::trimEntry(line));
        QCOMPARE(rig.state.sourceTitle, title);
        QCOMPARE(rig.state.sourceUrl, address);
        QCOMPARE(rig.downloader.requests.constFirst().sourceTitle, title);
        QCOMPARE(rig.downloader.requests.constFirst().sourceUrl, address);
        // The sanitised title, not the raw text, is what the status shows.
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: ") + title);
    }

    void radarUsRoad()
    {
        Rig rig;
        rig.settings.useProxy = true;
        rig.settings.proxyServer = QStringLiteral("127.0.0.1");
        rig.settings.proxyPort = 8888L;
        rig.settings.proxyUser = QStringLiteral("user");
        rig.settings.proxyPassword = QStringLiteral("secret");
        // An activity line from an earlier cycle, which has to be cleared before the new cycle's
        // request lines.
        rig.logs.addActivityLine(QStringLiteral("line of the last cycle"));
        QString statusAtStart;
        StatusColour colourAtStart = StatusColour::Yellow;
        QStringList activityAtStart;
        // Snapshot taken at download start, showing what the user sees while the download runs.
        rig.downloader.onStart = [&](const DownloadRequest&) {
            statusAtStart = rig.logs.statusText();
            colourAtStart = rig.logs.statusColour();
            activityAtStart = rig.logs.activityLines();
            rig.finishDownload();
        };

        QVERIFY(rig.runCycle());

        const QString localFile = rig.state.dataFolder + QStringLiteral("wallpaper.JPG");
        QCOMPARE(statusAtStart, QStringLiteral("Requesting image: Radar US"));
        QCOMPARE(colourAtStart, StatusColour::Lime);
        // The four request lines, in order: output file, full source, title and address.
        const QStringList requestLines{
            QStringLiteral("OutPut-File: ") + localFile, QStringLiteral("Requesting-Full-Source: ") + radarUs,
            QStringLiteral("Requesting-Description-Source: Radar US"),
            QStringLiteral("Requesting-URL-Source: http://127.0.0.1/radar/us.jpg")};
        QCOMPARE(activityAtStart, requestLines);
        QCOMPARE(rig.logs.activityLines(),
                 requestLines + QStringList{QStringLiteral("Response-Text: HTTP/1.1 200 OK")});

        const DownloadRequest request = rig.downloader.requests.constFirst();
        QCOMPARE(request.sourceUrl, QStringLiteral("http://127.0.0.1/radar/us.jpg"));
        QCOMPARE(request.sourceTitle, QStringLiteral("Radar US"));
        QCOMPARE(request.dataFolder, rig.state.dataFolder);
        QCOMPARE(request.localFile, localFile);
        QCOMPARE(request.useProxy, true);
        QCOMPARE(request.proxyServer, QStringLiteral("127.0.0.1"));
        // The port reaches the request as optional<long>, taken from the long in the settings.
        QCOMPARE(request.proxyPort, std::optional<long>(8888));
        QCOMPARE(request.proxyUser, QStringLiteral("user"));
        QCOMPARE(request.proxyPassword, QStringLiteral("secret"));

        QCOMPARE(rig.state.localFile, localFile);
        QCOMPARE(rig.state.resultText, QStringLiteral("HTTP/1.1 200 OK"));
        // A successful single-monitor cycle makes five desktop calls, with the layout set to
        // stretch.
        QCOMPARE(rig.desktop.calls, QStringList({"create", "setWallpaper:" + localFile,
                                                 "setWallpaperOptions:stretch", "applyChanges", "release"}));
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar US"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Lime);
        QVERIFY(rig.logs.errorLines().isEmpty());
        rig.verifyIdleWithTimerOn();
    }

    void waitsForTheWorkersEnd()
    {
        Rig rig;
        // Pending download, so the state in the middle of the cycle can be checked.
        rig.autoFinish = false;

        rig.cycle.runCycle();
        QTRY_COMPARE(rig.downloader.requests.size(), 1);
        // Lets any queued step run, so the checks below show that the cycle really waits.
        QCoreApplication::processEvents();

        QVERIFY(!rig.cycle.isIdle());
        QVERIFY(rig.desktop.calls.isEmpty());
        // The timer stays off while a download is in progress and comes back on only at the end.
        QVERIFY(!rig.timer.isEnabled());
        rig.finishDownload();
        QTRY_VERIFY(rig.cycle.isIdle());
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar US"));
        rig.verifyIdleWithTimerOn();
    }

    // The cycle is back in the event loop while its download runs: timers fire and windows repaint
    // meanwhile, and the download's end moves the cycle on.
    void userInterfaceAnswersWhileDownloading()
    {
        // The server stalls, so the 2 s average and 20 s total limits decide when the download
        // gives up; a 1 ms ticker must tick at least three times before then.
        ServedRig rig;
        HttpLimits limits;
        limits.averageAfterSeconds = 2;
        limits.totalSeconds = 20;
        rig.downloader.setLimits(limits);
        rig.server.setAnswer("/slow.jpg", TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Stall));
        rig.state.selectedSources = {rig.source(QStringLiteral("Slow"), QStringLiteral("/slow.jpg"))};
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });

        rig.cycle.runCycle();
        ticker.start(1);

        QTRY_COMPARE(rig.server.requests().size(), 1);
        QTRY_VERIFY(ticks >= 3);
        // Still the request status while the server stalls.
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Requesting image: Slow"));
        QVERIFY(!rig.timer.isEnabled());
        // Reached only after the worker gives up under the limits, hence the long wait.
        QTRY_COMPARE_WITH_TIMEOUT(rig.logs.statusText(), QStringLiteral("Error requesting image: Slow"),
                                  30000);
        // The worker's status line and the end of its download arrive as separate queued events.
        QTRY_VERIFY(rig.timer.isEnabled());
    }

    // The desktop's hand-over and the archive copy run off the UI thread: a timer fires while either
    // is held up, and once it is let go the cycle ends with the texts it always had. A program closing
    // meanwhile still gets the whole archive copy, but the closing viewer is not shown again.
    void userInterfaceAnswersWhileDelivering_data()
    {
        // holdDesktop blocks the desktop's apply step; otherwise the archive copy reads from a
        // pipe that holds its bytes. closing calls setTerminating while the hold is in place.
        QTest::addColumn<bool>("holdDesktop");
        QTest::addColumn<bool>("closing");
        QTest::newRow("desktop busy") << true << false;
        QTest::newRow("desktop busy, program closing") << true << true;
        QTest::newRow("archive copy waiting for its bytes") << false << false;
        QTest::newRow("archive copy waiting, program closing") << false << true;
    }

    void userInterfaceAnswersWhileDelivering()
    {
        QFETCH(bool, holdDesktop);
        QFETCH(bool, closing);
        if (!holdDesktop) {
            // The archive rows need named pipes for HeldPipe, so they are skipped where these are
            // missing.
            SKIP_WITHOUT_NAMED_PIPES();
        }
        const QByteArray picture = "picture of Radar US";
        // These outlive the rig, whose end waits for its workers.
        std::atomic<bool> desktopBusy = false;
        QSemaphore desktopLetGo;
        std::optional<HeldPipe> slowPicture;
        Rig rig;
        rig.useArchive();
        if (holdDesktop) {
            // The viewer reads the picture first; a held pipe would give it nothing to read.
            rig.settings.displayInWindow = OutputSwitch::On;
            // Marks itself busy first, so the test knows the hold is in place, then blocks for up
            // to 10 s until the test releases it.
            rig.desktop.duringApply = [&] {
                desktopBusy = true;
                desktopLetGo.tryAcquire(1, 10000);
            };
        } else {
            // A HeldPipe stands at the local file's path instead of a written file, so the archive
            // copy blocks reading until release.
            rig.downloader.onStart = [&](const DownloadRequest& request) {
                slowPicture.emplace(request.localFile, picture);
                rig.downloader.finish(rig.outcome, FakeDownloader::resultFor(request, rig.statusLine));
            };
        }
        // Held desktop: the flag set inside the apply step; held archive: the archive status shows
        // that copying to the folder has begun.
        const auto delivering = [&] {
            return holdDesktop ? desktopBusy.load()
                               : rig.logs.archiveStatus() == StatusTexts::archivingTo + rig.archiveFolder();
        };
        QStringList statuses;
        connect(&rig.logs, &Logs::statusChanged, this,
                [&statuses](const QString& text) { statuses.append(text); });

        rig.cycle.runCycle();
        QTRY_VERIFY(delivering());
        bool timerFired = false;
        // A zero-time timer that fires while delivery is held shows that the UI thread is free.
        QTimer::singleShot(0, this, [&timerFired] { timerFired = true; });
        QTRY_VERIFY(timerFired);

        QVERIFY(!rig.cycle.isIdle());
        // The status does not change until delivery finishes.
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Requesting image: Radar US"));
        if (closing) {
            rig.cycle.setTerminating();
        }
        if (holdDesktop) {
            desktopLetGo.release();
        } else {
            slowPicture->release();
        }
        QTRY_VERIFY(rig.cycle.isIdle());
        // Exactly two status changes: no extra text comes from the hold or from closing.
        QCOMPARE(statuses,
                 QStringList({"Requesting image: Radar US", "Successful processing of image: Radar US"}));
        QCOMPARE(rig.desktop.calls.filter(QStringLiteral("applyChanges")).size(), 1);
        // The viewer shows the picture only in the desktop row that keeps running; the closing
        // rows skip it, and the archive rows never switch the window on.
        QCOMPARE(rig.viewer.shownFiles.size(), holdDesktop && !closing ? 1 : 0);
        const QStringList archived = rig.archivedFiles();
        QCOMPARE(archived.size(), 1);
        QFile copy(rig.archiveFolder() + archived.constFirst());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), picture);
        QVERIFY(rig.logs.errorLines().isEmpty());
        // A cycle ended by closing leaves the timer off.
        QCOMPARE(rig.timer.isEnabled(), !closing);
    }

    void oneReadServesWallpaperAndViewer()
    {
        Rig rig;
        // A painted screen makes the desktop take a picture scaled to 64x48 rather than a file
        // name.
        rig.desktop.paintedScreen = QSize(64, 48);
        rig.settings.displayInWindow = OutputSwitch::On;
        rig.viewer.readsPicture = true;
        QColor served = Qt::red;
        rig.downloader.onStart = [&rig, &served](const DownloadRequest& request) {
            QImage picture(32, 24, QImage::Format_RGB32);
            picture.fill(served);
            QVERIFY(picture.save(request.localFile, "JPEG"));
            rig.downloader.finish(DownloadOutcome::Finished,
                                  FakeDownloader::resultFor(request, rig.statusLine));
        };

        // Two colours in turn, so the second cycle has to read its own new picture rather than
        // reuse the first.
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
            served = colour;
            rig.desktop.calls.clear();
            QVERIFY(rig.runCycle());

            QCOMPARE(rig.desktop.calls,
                     QStringList({"create", "setWallpaperPicture:64x48", "setWallpaperOptions:stretch",
                                  "applyChanges", "release"}));
            // The 32x24 JPEG is stretched to 64x48, so (32, 24) lies inside the filled area; the
            // tolerance of 16 allows for JPEG loss.
            const QColor shown = rig.desktop.picture.pixelColor(32, 24);
            QVERIFY2(qAbs(shown.red() - colour.red()) < 16 && qAbs(shown.blue() - colour.blue()) < 16,
                     qPrintable(shown.name()));
            QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar US"));
        }
        // Both cycles handed the viewer the picture the wallpaper step had already read.
        QCOMPARE(rig.viewer.foundReadAlready, QList<bool>({true, true}));
    }

    void takesOverTheWorkersResult()
    {
        Rig rig;
        const QString redirected = rig.state.dataFolder + QStringLiteral("wallpaper.GIF");
        rig.downloader.onStart = [&rig, &redirected](const DownloadRequest&) {
            // The worker reports a different address, type and file than it was asked for; the
            // cycle must take all of them over.
            rig.downloader.finish(DownloadOutcome::Finished,
                                  DownloadResult{.resultText = QStringLiteral("HTTP/1.0 200 OK"),
                                                 .sourceUrl = QStringLiteral("http://127.0.0.1/moved.gif"),
                                                 .imageType = QStringLiteral("GIF"),
                                                 .localFile = redirected,
                                                 .typeFound = true,
                                                 .picture = {}});
        };

        QVERIFY(rig.runCycle());

        QCOMPARE(rig.state.sourceUrl, QStringLiteral("http://127.0.0.1/moved.gif"));
        QCOMPARE(rig.state.imageType, QStringLiteral("GIF"));
        QCOMPARE(rig.state.localFile, redirected);
        QCOMPARE(rig.state.resultText, QStringLiteral("HTTP/1.0 200 OK"));
        // The desktop gets the reported file, not the one that was requested.
        QCOMPARE(rig.desktop.calls.at(1), QStringLiteral("setWallpaper:") + redirected);
    }

    void rotatesThroughSelection()
    {
        Rig rig;
        rig.state.selectedSources = {QStringLiteral("A ~ http://127.0.0.1/a.jpg"),
                                     QStringLiteral("B ~ http://127.0.0.1/b.jpg"),
                                     QStringLiteral("C ~ http://127.0.0.1/c.jpg")};
        QStringList titles;
        QList<int> changed;
        // Five cycles over three sources wrap around once: A B C A B.
        for (int cycle = 0; cycle < 5; ++cycle) {
            QVERIFY(rig.runCycle());
            titles.append(rig.state.sourceTitle);
            changed.append(rig.state.sourceChanged);
        }
        QCOMPARE(titles, QStringList({"A", "B", "C", "A", "B"}));
        // sourceChanged is 0 on the first cycle and 1 afterwards, since each source differs from
        // the previous one.
        QCOMPARE(changed, QList<int>({0, 1, 1, 1, 1}));
        QCOMPARE(rig.downloader.requests.size(), 5);
    }

    // Each cycle takes the next monitor with sources of its own, and that monitor's next source; the
    // desktop is given every connected monitor's picture, a monitor without sources the first's.
    void eachMonitorTakesItsTurn_data()
    {
        // Row one as a worked example: left has A1 and A2, right has B1, top has none. The turns
        // go left A1, right B1, left A2 (top is skipped), right B1, left A1. Files are named
        // wallpaper.<monitor number>.<type>, and after the first cycle every monitor shows the
        // only picture fetched so far.
        QTest::addColumn<QList<QStringList>>("lists");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("firstMonitors");
        QTest::addColumn<QString>("lastMonitors");

        const QString a1 = QStringLiteral("A1 ~ http://127.0.0.1/a1.png");
        const QString a2 = QStringLiteral("A2 ~ http://127.0.0.1/a2.png");
        const QString b1 = QStringLiteral("B1 ~ http://127.0.0.1/b1.gif");
        QTest::newRow("two with lists, one without")
            << QList<QStringList>{{a1, a2}, {b1}, {}} << QStringList{"A1", "B1", "A2", "B1", "A1"}
            << "left=wallpaper.1.PNG,right=wallpaper.1.PNG,top=wallpaper.1.PNG"
            << "left=wallpaper.1.PNG,right=wallpaper.2.GIF,top=wallpaper.1.PNG";
        QTest::newRow("the first without a list")
            << QList<QStringList>{{}, {b1}, {a1, a2}} << QStringList{"B1", "A1", "B1", "A2", "B1"}
            << "left=wallpaper.2.GIF,right=wallpaper.2.GIF,top=wallpaper.2.GIF"
            << "left=wallpaper.2.GIF,right=wallpaper.2.GIF,top=wallpaper.3.PNG";
    }

    void eachMonitorTakesItsTurn()
    {
        QFETCH(QList<QStringList>, lists);
        QFETCH(QStringList, titles);
        QFETCH(QString, firstMonitors);
        QFETCH(QString, lastMonitors);
        Rig rig;
        // The fake desktop takes a wallpaper per monitor, giving setMonitorWallpapers calls.
        rig.desktop.takesEachMonitor = true;
        rig.settings.eachMonitor = true;
        const QStringList names{"left", "right", "top"};
        for (qsizetype index = 0; index < lists.size(); ++index) {
            rig.state.monitors.append(
                MonitorSources{{names.at(index), QRect(int(index) * 100, 0, 100, 100)}, lists.at(index)});
        }
        // Only the first connectedMonitors entries count as connected.
        rig.state.connectedMonitors = lists.size();
        // Kept while not connected: it takes no turn.
        rig.state.monitors.append(MonitorSources{{QStringLiteral("gone"), QRect(0, 0, 10, 10)},
                                                 {QStringLiteral("G ~ http://127.0.0.1/g.png")}});

        QStringList fetched;
        QStringList firstCalls;
        for (int cycle = 0; cycle < titles.size(); ++cycle) {
            QVERIFY(rig.runCycle());
            fetched.append(rig.state.sourceTitle);
            if (cycle == 0) {
                firstCalls = rig.desktop.calls;
            }
        }

        QCOMPARE(fetched, titles);
        QCOMPARE(firstCalls, (QStringList{"create", "setMonitorWallpapers:" + firstMonitors,
                                          "setWallpaperOptions:stretch", "applyChanges", "release"}));
        // Four calls from the end of the last five-call sequence is its setMonitorWallpapers call.
        QCOMPARE(rig.desktop.calls.at(rig.desktop.calls.size() - 4), "setMonitorWallpapers:" + lastMonitors);
        QCOMPARE(rig.logs.statusText(),
                 QStringLiteral("Successful processing of image: ") + titles.constLast());
    }

    // A desktop that takes one picture for all monitors is given the whole desktop, each monitor's
    // own picture over its own area, spanned: painted by the service, or as a file.
    void eachMonitorComposedIntoOnePicture_data()
    {
        QTest::addColumn<bool>("painted");
        QTest::newRow("painted by the service") << true;
        QTest::newRow("handed over as a file") << false;
    }

    void eachMonitorComposedIntoOnePicture()
    {
        QFETCH(bool, painted);
        Rig rig;
        rig.settings.eachMonitor = true;
        if (painted) {
            // Without a painted screen, the composed picture is handed over as a file.
            rig.desktop.paintedScreen = QSize(300, 200);
        }
        // Left covers 0..200 x 0..100 and right covers 200..300 x 0..200, so together they span a
        // 300x200 desktop with a gap below the left monitor.
        rig.state.monitors = {
            {{QStringLiteral("left"), QRect(0, 0, 200, 100)}, {QStringLiteral("A ~ http://127.0.0.1/a.png")}},
            {{QStringLiteral("right"), QRect(200, 0, 100, 200)},
             {QStringLiteral("B ~ http://127.0.0.1/b.png")}}};
        rig.state.connectedMonitors = 2;
        rig.autoFinish = false;
        rig.downloader.onStart = [&rig](const DownloadRequest& request) {
            QImage picture(40, 20, QImage::Format_RGB32);
            // A is red and B is blue, so each monitor's area can be checked by colour.
            picture.fill(request.sourceTitle == QStringLiteral("A") ? Qt::red : Qt::blue);
            QVERIFY(picture.save(request.localFile, "PNG"));
            rig.downloader.finish(DownloadOutcome::Finished,
                                  FakeDownloader::resultFor(request, rig.statusLine));
        };

        // Two cycles, so both monitors have a picture of their own.
        QVERIFY(rig.runCycle());
        QVERIFY(rig.runCycle());

        const QString file = rig.state.dataFolder + QStringLiteral("wallpaper-monitors.png");
        // The last five calls are the second cycle's, with a span layout.
        QCOMPARE(
            rig.desktop.calls.mid(rig.desktop.calls.size() - 5),
            (QStringList{"create",
                         painted ? QStringLiteral("setWallpaperPicture:300x200") : "setWallpaper:" + file,
                         "setWallpaperOptions:span", "applyChanges", "release"}));
        const QImage desktop = painted ? rig.desktop.picture : QImage(file);
        QCOMPARE(desktop.size(), QSize(300, 200));
        // (100, 50) lies in left's area and is red; (250, 190) lies in right's and is blue; (100,
        // 150) lies outside both and stays black.
        QCOMPARE(desktop.pixel(100, 50), qRgb(255, 0, 0));
        QCOMPARE(desktop.pixel(250, 190), qRgb(0, 0, 255));
        QCOMPARE(desktop.pixel(100, 150), qRgb(0, 0, 0));
    }

    void singleEntryNeverChanges()
    {
        Rig rig;
        QList<int> changed;
        for (int cycle = 0; cycle < 3; ++cycle) {
            QVERIFY(rig.runCycle());
            changed.append(rig.state.sourceChanged);
            QCOMPARE(rig.state.sourceTitle, QStringLiteral("Radar US"));
        }
        // A single source never counts as changed, not even on the first cycle.
        QCOMPARE(changed, QList<int>({0, 0, 0}));
    }

    void nextIndexPastEndWraps()
    {
        Rig rig;
        rig.state.selectedSources = {QStringLiteral("A ~ http://127.0.0.1/a.jpg"),
                                     QStringLiteral("B ~ http://127.0.0.1/b.jpg")};
        // nextIndex lies past the end of the two sources, and lastIndex points at B.
        rig.state.nextIndex = 5;
        rig.state.lastIndex = 1;

        QVERIFY(rig.runCycle());

        // The index wraps around to A, which differs from the last source B, so the source counts
        // as changed.
        QCOMPARE(rig.state.sourceTitle, QStringLiteral("A"));
        QCOMPARE(rig.state.sourceChanged, true);
        QCOMPARE(rig.state.lastIndex, 0);
        // After the cycle, lastIndex is the source just used and nextIndex the one after it.
        QCOMPARE(rig.state.nextIndex, 1);
    }

    // A settings page applied during the wait switches the timer on and calls the cycle directly.
    void nestedCallDuringWaitDoesNothing()
    {
        // The call made during the wait must leave the index, source, file, logs and pending
        // download untouched, and must switch the timer off again.
        Rig rig;
        rig.autoFinish = false;
        rig.cycle.runCycle();
        QTRY_COMPARE(rig.downloader.requests.size(), 1);
        const CycleState before = rig.state;
        const QStringList activityBefore = rig.logs.activityLines();
        const QString statusBefore = rig.logs.statusText();

        rig.timer.setEnabled(true);
        rig.cycle.runCycle();
        QCoreApplication::processEvents();

        const CycleState after = rig.state;
        QVERIFY(!rig.timer.isEnabled());
        QVERIFY(!rig.cycle.isIdle());
        QCOMPARE(rig.downloader.outcome(), DownloadOutcome::Pending);
        QCOMPARE(after.nextIndex, before.nextIndex);
        QCOMPARE(after.lastIndex, before.lastIndex);
        QCOMPARE(after.sourceLine, before.sourceLine);
        QCOMPARE(after.sourceChanged, before.sourceChanged);
        QCOMPARE(after.localFile, before.localFile);
        QCOMPARE(rig.logs.activityLines(), activityBefore);
        QCOMPARE(rig.logs.statusText(), statusBefore);
        QCOMPARE(rig.downloader.requests.size(), 1);
        // Changed during the wait; the next cycle has to honour both the new list and the new
        // index.
        rig.state.selectedSources = {QStringLiteral("New ~ http://127.0.0.1/new.png"), radarUs};
        rig.state.nextIndex = 0;
        rig.finishDownload();
        QTRY_VERIFY(rig.cycle.isIdle());
        rig.verifyIdleWithTimerOn();

        rig.autoFinish = true;
        QVERIFY(rig.runCycle());
        QCOMPARE(rig.state.sourceTitle, QStringLiteral("New"));
    }

    // With all three outputs off, the cycle stops before downloading and keeps the earlier logs.
    void nothingChosenStopsTimer()
    {
        Rig rig;
        rig.settings.displayOnDesktop = OutputSwitch::Off;
        rig.settings.displayInWindow = OutputSwitch::Off;
        rig.settings.archivePictures = OutputSwitch::Off;
        rig.logs.addActivityLine(QStringLiteral("earlier activity"));
        rig.logs.addErrorLine(QStringLiteral("earlier error"));

        QVERIFY(rig.runCycle());

        QCOMPARE(rig.logs.statusText(), QStringLiteral("No display or archiving selected"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        // The timer stays off, so no further cycles run until the user chooses an output.
        QVERIFY(!rig.timer.isEnabled());
        QCOMPARE(rig.logs.activityLines(), QStringList({"earlier activity"}));
        QCOMPARE(rig.logs.errorLines(), QStringList({"earlier error"}));
        QVERIFY(rig.downloader.requests.isEmpty());
        QVERIFY(rig.cycle.isIdle());
    }

    void emptyTextsCountAsChosen()
    {
        // Unrecognised values count as chosen when the cycle decides whether to download, but none
        // of the three outputs then acts.
        Rig rig;
        rig.useArchive();
        rig.settings.displayOnDesktop = OutputSwitch::Unrecognised;
        rig.settings.displayInWindow = OutputSwitch::Unrecognised;
        rig.settings.archivePictures = OutputSwitch::Unrecognised;
        rig.logs.setArchiveStatus(QStringLiteral("earlier"));

        QVERIFY(rig.runCycle());

        QCOMPARE(rig.downloader.requests.size(), 1);
        QCOMPARE(rig.desktop.calls, QStringList());
        QVERIFY(rig.viewer.shownFiles.isEmpty());
        QVERIFY(rig.archivedFiles().isEmpty());
        // The archive status is cleared, since nothing was archived.
        QCOMPARE(rig.logs.archiveStatus(), QString());
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar US"));
        rig.verifyIdleWithTimerOn();
    }

    void timerOffDoesNothing()
    {
        Rig rig;
        // A disabled timer makes the cycle do nothing except show a note.
        rig.timer.setEnabled(false);

        QVERIFY(rig.runCycle());

        QVERIFY(rig.downloader.requests.isEmpty());
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Note: This program requires Active Desktop."));
        QVERIFY(!rig.timer.isEnabled());
    }

    void intervalZeroStillRunsDirectCalls()
    {
        Rig rig;
        // An interval of zero does not block a direct call, and the timer is switched back on
        // after it.
        rig.timer.setInterval(std::chrono::milliseconds(0));

        QVERIFY(rig.runCycle());

        QCOMPARE(rig.downloader.requests.size(), 1);
        rig.verifyIdleWithTimerOn();
    }

    void downloadOutcome_data()
    {
        // Success needs Finished together with a 200 status line containing OK, in any letter
        // case; a 302 counts as failure, and so does Failed with a 200 status line.
        QTest::addColumn<DownloadOutcome>("outcome");
        QTest::addColumn<QString>("statusLine");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("200 OK") << DownloadOutcome::Finished << "HTTP/1.1 200 OK" << true;
        QTest::newRow("lower-case ok") << DownloadOutcome::Finished << "http/1.0 200 ok" << true;
        QTest::newRow("404") << DownloadOutcome::Failed << "HTTP/1.1 404 Not Found" << false;
        QTest::newRow("redirect not followed") << DownloadOutcome::Finished << "HTTP/1.1 302 Found" << false;
        QTest::newRow("no answer") << DownloadOutcome::Failed << "" << false;
        QTest::newRow("finished without answer") << DownloadOutcome::Finished << "" << false;
        QTest::newRow("failed after OK") << DownloadOutcome::Failed << "HTTP/1.1 200 OK" << false;
    }

    void downloadOutcome()
    {
        QFETCH(DownloadOutcome, outcome);
        QFETCH(QString, statusLine);
        QFETCH(bool, succeeded);
        Rig rig;
        rig.outcome = outcome;
        rig.statusLine = statusLine;

        QVERIFY(rig.runCycle());

        if (succeeded) {
            QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar US"));
            QCOMPARE(rig.logs.statusColour(), StatusColour::Lime);
            // Five desktop calls, the full successful hand-over.
            QCOMPARE(rig.desktop.calls.size(), 5);
        } else {
            QCOMPARE(rig.logs.statusText(), QStringLiteral("Error requesting image: Radar US"));
            QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
            QVERIFY(rig.desktop.calls.isEmpty());
        }
        QCOMPARE(rig.state.resultText, statusLine);
        // The fake reports no error lines, so a failed download here shows only in the status
        // text.
        QVERIFY(rig.logs.errorLines().isEmpty());
        rig.verifyIdleWithTimerOn();
    }

    void wallpaperFailureEndsCycle()
    {
        Rig rig;
        rig.useArchive();
        rig.settings.displayOnDesktop = OutputSwitch::On;
        rig.settings.displayInWindow = OutputSwitch::On;
        // The desktop fails at applyChanges, after the file was already handed over.
        rig.desktop.failingCall = QStringLiteral("applyChanges");
        rig.logs.setArchiveStatus(QStringLiteral("earlier"));

        // The stamp is taken before and after the cycle, since the second may change while it
        // runs.
        const QString stampBefore = timeStamp();
        QVERIFY(rig.runCycle());
        const QString stampAfter = timeStamp();

        QCOMPARE(rig.logs.errorLines().size(), 1);
        const QString tail = QStringLiteral("Radar US: [HTTP/1.1 200 OK] Error setting desktop image.");
        const QString line = rig.logs.errorLines().constFirst();
        QVERIFY2(line == stampBefore + tail || line == stampAfter + tail, qPrintable(line));
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error setting desktop image: Radar US"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        // The viewer and the archive are never reached once the desktop fails.
        QVERIFY(rig.viewer.shownFiles.isEmpty());
        QVERIFY(rig.archivedFiles().isEmpty());
        // The archive status from before the cycle is left as it was.
        QCOMPARE(rig.logs.archiveStatus(), QStringLiteral("earlier"));
        rig.verifyIdleWithTimerOn();
    }

    // On a desktop without a wallpaper service the viewer and the archive go on working: with the
    // desktop switched off the cycle never asks for one; switched on, the first cycle says that there
    // is none, and each cycle names what it did with its picture, never as an error. A service that
    // exists but cannot be reached is an error in each cycle.
    void viewerAndArchiveWithoutWallpaperService_data()
    {
        // displayOnDesktop is given as the text "0" or "1"; reachable chooses which of the fake's
        // two messages is set. Without a service at all, only the first cycle logs a line and the
        // colour stays lime; with a service that cannot be reached, each cycle logs an error line
        // and the colour is red.
        QTest::addColumn<QString>("displayOnDesktop");
        QTest::addColumn<bool>("displayInWindow");
        QTest::addColumn<bool>("archivePictures");
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("firstStatus");
        QTest::addColumn<QString>("secondStatus");
        QTest::addColumn<StatusColour>("colour");
        QTest::addColumn<QStringList>("errorTails");
        const QStringList noService{QStringLiteral("No wallpaper service for this desktop: none here")};
        QTest::newRow("desktop off") << "0" << true << true << false
                                     << QStringLiteral("Successful processing of image: Radar US")
                                     << QStringLiteral("Successful processing of image: Radar EU")
                                     << StatusColour::Lime << QStringList();
        QTest::newRow("viewer and archive")
            << "1" << true << true << false
            << QStringLiteral(
                   "No wallpaper service for this desktop. Shown in the window and archived: Radar US")
            << QStringLiteral("Shown in the window and archived: Radar EU") << StatusColour::Lime
            << noService;
        QTest::newRow("viewer") << "1" << true << false << false
                                << QStringLiteral(
                                       "No wallpaper service for this desktop. Shown in the window: Radar US")
                                << QStringLiteral("Shown in the window: Radar EU") << StatusColour::Lime
                                << noService;
        QTest::newRow("archive") << "1" << false << true << false
                                 << QStringLiteral(
                                        "No wallpaper service for this desktop. Archived: Radar US")
                                 << QStringLiteral("Archived: Radar EU") << StatusColour::Lime << noService;
        QTest::newRow("desktop alone") << "1" << false << false << false
                                       << QStringLiteral("No wallpaper service for this desktop: Radar US")
                                       << QStringLiteral("No wallpaper service for this desktop: Radar EU")
                                       << StatusColour::Lime << noService;
        QTest::newRow("service out of reach")
            << "1" << true << true << true
            << QStringLiteral("No wallpaper service for this desktop: Radar US")
            << QStringLiteral("No wallpaper service for this desktop: Radar EU") << StatusColour::Red
            << QStringList{
                   QStringLiteral("Radar US: No wallpaper service for this desktop: none here[HTTP/1.1 "
                                  "200 OK] Error setting desktop image."),
                   QStringLiteral("Radar EU: No wallpaper service for this desktop: none here[HTTP/1.1 "
                                  "200 OK] Error setting desktop image.")};
    }

    void viewerAndArchiveWithoutWallpaperService()
    {
        QFETCH(QString, displayOnDesktop);
        QFETCH(bool, displayInWindow);
        QFETCH(bool, archivePictures);
        QFETCH(bool, reachable);
        QFETCH(QString, firstStatus);
        QFETCH(QString, secondStatus);
        QFETCH(StatusColour, colour);
        QFETCH(QStringList, errorTails);
        Rig rig;
        rig.useArchive();
        rig.settings.archivePictures = archivePictures ? OutputSwitch::On : OutputSwitch::Off;
        rig.settings.displayOnDesktop =
            displayOnDesktop == QLatin1String("1") ? OutputSwitch::On : OutputSwitch::Off;
        rig.settings.displayInWindow = displayInWindow ? OutputSwitch::On : OutputSwitch::Off;
        // Two sources, so that the two cycles' archive copies have names of their own.
        rig.state.selectedSources = {radarUs, QStringLiteral("Radar EU ~ http://127.0.0.1/radar/eu.gif")};
        (reachable ? rig.desktop.unavailable : rig.desktop.noService) =
            QStringLiteral("No wallpaper service for this desktop: none here");

        QVERIFY(rig.runCycle());
        QCOMPARE(rig.logs.statusText(), firstStatus);
        QCOMPARE(rig.logs.statusColour(), colour);
        QVERIFY(rig.runCycle());
        QCOMPARE(rig.logs.statusText(), secondStatus);
        QCOMPARE(rig.logs.statusColour(), colour);

        QStringList tails;
        for (const QString& line : rig.logs.errorLines())
            tails.append(line.mid(line.indexOf(QStringLiteral("] ")) + 2));
        QCOMPARE(tails, errorTails);
        QCOMPARE(rig.viewer.shownFiles.size(), displayInWindow ? 2 : 0);
        QCOMPARE(rig.archivedFiles().size(), archivePictures ? 2 : 0);
        rig.verifyIdleWithTimerOn();
    }

    void viewerFailureEndsCycle()
    {
        Rig rig;
        rig.useArchive();
        rig.settings.displayInWindow = OutputSwitch::On;
        rig.viewer.succeeds = false;

        QVERIFY(rig.runCycle());

        // The viewer was called once, with the downloaded file.
        QCOMPARE(rig.viewer.shownFiles,
                 QStringList({rig.state.dataFolder + QStringLiteral("wallpaper.JPG")}));
        // Nothing is archived after the viewer fails.
        QVERIFY(rig.archivedFiles().isEmpty());
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error loading in window image: Radar US"));
        rig.verifyIdleWithTimerOn();
    }

    void archivesEachSuccessfulCycle()
    {
        Rig rig;
        // Three cycles: A succeeds, B fails with a 404, C succeeds, giving two archive copies.
        rig.useArchive();
        rig.settings.displayInWindow = OutputSwitch::On;
        rig.state.selectedSources = {QStringLiteral("A ~ http://127.0.0.1/a.jpg"),
                                     QStringLiteral("B ~ http://127.0.0.1/b.gif"),
                                     QStringLiteral("C ~ http://127.0.0.1/c.png")};

        QVERIFY(rig.runCycle());
        QCOMPARE(rig.archivedFiles().size(), 1);
        QCOMPARE(rig.logs.archiveStatus(),
                 QStringLiteral("Pictures are being archived to: ") + rig.archiveFolder());
        QCOMPARE(rig.viewer.shownFiles.size(), 1);

        rig.outcome = DownloadOutcome::Failed;
        rig.statusLine = QStringLiteral("HTTP/1.1 404 Not Found");
        QVERIFY(rig.runCycle());
        // The failed cycle adds no copy.
        QCOMPARE(rig.archivedFiles().size(), 1);

        rig.outcome = DownloadOutcome::Finished;
        rig.statusLine = QStringLiteral("HTTP/1.1 200 OK");
        QVERIFY(rig.runCycle());
        const QStringList files = rig.archivedFiles();
        QCOMPARE(files.size(), 2);
        // Copies start with the title and a space and end with the type in upper case.
        QVERIFY(files.at(0).startsWith(QStringLiteral("A ")) && files.at(0).endsWith(QStringLiteral(".JPG")));
        QVERIFY(files.at(1).startsWith(QStringLiteral("C ")) && files.at(1).endsWith(QStringLiteral(".PNG")));
        QCOMPARE(rig.sound.plays, 0);
    }

    void quickSnapDuringDownloadTakesThePictureOnShow_data()
    {
        // The Quick Snap copy takes A's name and bytes whether B's type is the same or not; if A
        // failed, nothing is on show and no copy is made.
        QTest::addColumn<QString>("nextSource");
        QTest::addColumn<bool>("firstCycleSucceeds");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QByteArray>("expectedContent");
        QTest::newRow("next source of the same type")
            << "B ~ http://127.0.0.1/b.jpg" << true << "A .JPG" << QByteArray("picture of A");
        QTest::newRow("next source of another type")
            << "B ~ http://127.0.0.1/b.gif" << true << "A .JPG" << QByteArray("picture of A");
        QTest::newRow("nothing shown yet") << "B ~ http://127.0.0.1/b.jpg" << false << "" << QByteArray();
    }

    // Quick Snap copies the picture the user sees, named after its own source, not after the source
    // that is being fetched meanwhile.
    void quickSnapDuringDownloadTakesThePictureOnShow()
    {
        QFETCH(QString, nextSource);
        QFETCH(bool, firstCycleSucceeds);
        QFETCH(QString, expectedName);
        QFETCH(QByteArray, expectedContent);
        Rig rig;
        rig.useArchive();
        // Ordinary archiving is off, so any copy in the folder comes from the snap.
        rig.settings.archivePictures = OutputSwitch::Off;
        rig.state.selectedSources = {QStringLiteral("A ~ http://127.0.0.1/a.jpg"), nextSource};
        if (!firstCycleSucceeds) {
            rig.outcome = DownloadOutcome::Failed;
            rig.statusLine = QStringLiteral("HTTP/1.1 404 Not Found");
        }
        QVERIFY(rig.runCycle());
        QVERIFY(rig.archivedFiles().isEmpty());

        rig.outcome = DownloadOutcome::Finished;
        rig.statusLine = QStringLiteral("HTTP/1.1 200 OK");
        rig.autoFinish = false;
        rig.cycle.runCycle();
        // The second request shows that the cycle is waiting for B's download.
        QTRY_COMPARE(rig.downloader.requests.size(), 2);
        // The fake download writes into the local file itself, where the real one renames a new file
        // over it: the snap's copy ends before that write.
        rig.archive.quickSnap().waitForFinished();
        rig.finishDownload();
        QTRY_VERIFY(rig.cycle.isIdle());

        QCOMPARE(rig.state.sourceTitle, QStringLiteral("B"));
        // The sound plays once, even in the row where nothing is copied.
        QCOMPARE(rig.sound.plays, 1);
        const QStringList files = rig.archivedFiles();
        if (expectedName.isEmpty()) {
            QVERIFY2(files.isEmpty(), qPrintable(files.join(QLatin1Char(','))));
            return;
        }
        QCOMPARE(files.size(), 1);
        // "A .JPG" splits at the space into a prefix "A" and a suffix ".JPG".
        const QStringList nameParts = expectedName.split(QLatin1Char(' '));
        QVERIFY2(files.constFirst().startsWith(nameParts.at(0) + QLatin1Char(' ')) &&
                     files.constFirst().endsWith(nameParts.at(1)),
                 qPrintable(files.constFirst()));
        QFile copy(rig.archiveFolder() + files.constFirst());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), expectedContent);
    }

    void missingArchiveFolderClearsStatusBar()
    {
        Rig rig;
        rig.settings.archivePictures = OutputSwitch::On;
        // Points at the archive subfolder without creating it.
        rig.settings.archivePath = rig.archiveFolder();
        rig.logs.setArchiveStatus(QStringLiteral("Pictures are being archived to: ") + rig.archiveFolder());

        QVERIFY(rig.runCycle());

        // The earlier archive status is cleared, and the cycle still counts as successful.
        QCOMPARE(rig.logs.archiveStatus(), QString());
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar US"));
        // The cycle does not create the missing folder.
        QVERIFY(!QDir(rig.archiveFolder()).exists());
        rig.verifyIdleWithTimerOn();
    }

    void failureToStartRecovers()
    {
        Rig rig;
        // The downloader refuses to start and records no request.
        rig.downloader.startError = QStringLiteral("Cannot start the download");

        const QString stampBefore = timeStamp();
        QVERIFY(rig.runCycle());
        const QString stampAfter = timeStamp();

        const QString line = rig.logs.errorLines().value(0);
        // The error line is the stamp followed by the downloader's message, unchanged.
        QVERIFY2(line == stampBefore + QStringLiteral("Cannot start the download") ||
                     line == stampAfter + QStringLiteral("Cannot start the download"),
                 qPrintable(line));
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error requesting image: Radar US"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        rig.verifyIdleWithTimerOn();

        rig.downloader.startError.clear();
        QVERIFY(rig.runCycle());
        // Only the second cycle's successful start was recorded as a request.
        QCOMPARE(rig.downloader.requests.size(), 1);
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar US"));
    }

    void emptySelectionDoesNoWork()
    {
        Rig rig;
        // No source selected, so the cycle has nothing to fetch.
        rig.state.selectedSources.clear();
        rig.logs.addActivityLine(QStringLiteral("earlier activity"));

        QVERIFY(rig.runCycle());

        QCOMPARE(rig.logs.statusText(), QStringLiteral("No source selected"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        QVERIFY(rig.cycle.isIdle());
        // Like a cycle with no output chosen, this leaves the timer off.
        QVERIFY(!rig.timer.isEnabled());
        QVERIFY(rig.downloader.requests.isEmpty());
        // The earlier activity is kept, since no cycle started.
        QCOMPARE(rig.logs.activityLines(), QStringList({"earlier activity"}));
    }

    void slowSourceGivesWayToTheNext()
    {
        ServedRig rig;
        HttpLimits limits;
        // The trickling answer cannot meet the 2 s average, so the real downloader gives up with a
        // "too slowly" error.
        limits.averageAfterSeconds = 2;
        limits.totalSeconds = 20;
        rig.downloader.setLimits(limits);
        rig.server.setAnswer("/slow.jpg", TestHttpServer::trickle(2));
        rig.server.setAnswer("/quick.jpg",
                             TestHttpServer::ok(TestHttpServer::pictureBody("the quick picture")));
        rig.state.selectedSources = {rig.source(QStringLiteral("Slow"), QStringLiteral("/slow.jpg")),
                                     rig.source(QStringLiteral("Quick"), QStringLiteral("/quick.jpg"))};

        QVERIFY(rig.runCycle());

        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error requesting image: Slow"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        QCOMPARE(rig.logs.errorLines().size(), 1);
        QVERIFY2(rig.logs.errorLines().first().contains(QLatin1String("The answer came too slowly")),
                 qPrintable(rig.logs.errorLines().first()));
        QVERIFY(rig.desktop.calls.isEmpty());
        // The timer comes back on after a failed download, so the next cycle can run.
        QVERIFY(rig.timer.isEnabled());

        // The rotation moves on to Quick after the failure.
        QVERIFY(rig.runCycle());

        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Quick"));
        QCOMPARE(readFile(rig.state.dataFolder + QStringLiteral("wallpaper.JPG")),
                 TestHttpServer::pictureBody("the quick picture"));
        QCOMPARE(rig.archivedFiles().size(), 1);
        QVERIFY(rig.timer.isEnabled());
    }

    void fullDiskIsNeverASuccess()
    {
        // Skipped where a file size limit cannot be set.
        SKIP_WITHOUT_FILE_SIZE_LIMIT();
        ServedRig rig;
        const QString localFile = rig.state.dataFolder + QStringLiteral("wallpaper.PNG");
        {
            QFile previous(localFile);
            QVERIFY(previous.open(QIODevice::WriteOnly));
            previous.write("the picture on show");
        }
        rig.server.setAnswer("/radar.png", TestHttpServer::ok(QByteArray(4700, 'p')));
        rig.state.selectedSources = {rig.source(QStringLiteral("Radar"), QStringLiteral("/radar.png"))};

        {
            // Files written inside this scope are limited to 1024 bytes, below the 4700-byte
            // answer.
            const FileSizeLimit limit(1024);
            QVERIFY(rig.runCycle());
        }

        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error requesting image: Radar"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        QCOMPARE(rig.logs.errorLines().size(), 1);
        // The write error reaches the error line rather than a success status.
        QVERIFY2(rig.logs.errorLines().first().contains(QLatin1String("File too large")),
                 qPrintable(rig.logs.errorLines().first()));
        // Neither the desktop nor the viewer is handed a broken picture, and nothing is archived.
        verifyNothingDeliveredAndPictureKept(rig, localFile);
    }

    void answerWithoutPictureKeepsThePreviousOne_data()
    {
        QTest::addColumn<TestHttpServer::Answer>("answer");
        QTest::addColumn<QString>("statusLine");
        // Four answers that carry no picture: a redirect elsewhere, a redirect back to the same
        // path, an empty 200, and a 200 whose reason text lacks OK.
        QTest::newRow("301") << TestHttpServer::redirect("HTTP/1.0 301 Moved Permanently", "/elsewhere.png")
                             << "HTTP/1.0 301 Moved Permanently";
        QTest::newRow("302 to a 302")
            << TestHttpServer::redirect("HTTP/1.0 302 Found", "/radar.png") << "HTTP/1.0 302 Found";
        QTest::newRow("empty 200") << TestHttpServer::ok("") << "HTTP/1.0 200 OK";
        QTest::newRow("200 whose reason lacks OK")
            << TestHttpServer::ok("a page", "HTTP/1.0 200 Fine") << "HTTP/1.0 200 Fine";
    }

    void answerWithoutPictureKeepsThePreviousOne()
    {
        QFETCH(TestHttpServer::Answer, answer);
        QFETCH(QString, statusLine);
        ServedRig rig;
        const QString localFile = rig.state.dataFolder + QStringLiteral("wallpaper.PNG");
        {
            QFile previous(localFile);
            QVERIFY(previous.open(QIODevice::WriteOnly));
            previous.write("the picture on show");
        }
        rig.server.setAnswer("/radar.png", answer);
        rig.state.selectedSources = {rig.source(QStringLiteral("Radar"), QStringLiteral("/radar.png"))};

        QVERIFY(rig.runCycle());

        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error requesting image: Radar"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        QCOMPARE(rig.logs.errorLines().size(), 1);
        // The line ends with the status line in brackets, followed by two spaces and the fixed
        // text.
        QVERIFY2(rig.logs.errorLines().first().endsWith(QLatin1Char('[') + statusLine +
                                                        QStringLiteral("]  Error requesting image.")),
                 qPrintable(rig.logs.errorLines().first()));
        verifyNothingDeliveredAndPictureKept(rig, localFile);
        QVERIFY(rig.timer.isEnabled());
    }

    // The same failure of several sources gives each its own line, with the status line once.
    void failingSourcesAreToldApart()
    {
        // Each title lowered with its spaces removed gives a path the server has no answer for, so
        // each cycle gets a 404.
        ServedRig rig;
        const QStringList titles{QStringLiteral("Radar US"), QStringLiteral("Radar EU"),
                                 QStringLiteral("Sat Asia"), QStringLiteral("Cam Harbour")};
        QStringList expected;
        for (const QString& title : titles) {
            rig.state.selectedSources.append(
                rig.source(title, QLatin1Char('/') + title.toLower().remove(' ')));
            expected.append(title + QStringLiteral(": [HTTP/1.0 404 Not Found]  Error requesting image."));
        }

        // One cycle per source, so each fails once.
        for (int cycle = 0; cycle < titles.size(); ++cycle) {
            QVERIFY(rig.runCycle());
        }

        QCOMPARE(withoutTimeStamps(rig.logs.errorLines()), expected);
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error requesting image: Cam Harbour"));
        QVERIFY(rig.desktop.calls.isEmpty());
    }

    // A page served in place of the picture is reported at the download as what it is, and the
    // desktop is never handed it.
    void pageInPlaceOfAPictureFailsAtTheDownload()
    {
        ServedRig rig;
        const QString localFile = rig.state.dataFolder + QStringLiteral("wallpaper.PNG");
        {
            QFile previous(localFile);
            QVERIFY(previous.open(QIODevice::WriteOnly));
            previous.write("the picture on show");
        }
        const QByteArray page = "<html><body>Please log in to see this camera.</body></html>";
        TestHttpServer::Answer answer = TestHttpServer::ok(page);
        // Content-Type says the body is HTML, and the error names that type and the body's size.
        answer.headers = {{"Content-Type", "text/html"}};
        rig.server.setAnswer("/radar.png", answer);
        rig.state.selectedSources = {rig.source(QStringLiteral("Radar"), QStringLiteral("/radar.png"))};

        QVERIFY(rig.runCycle());

        QCOMPARE(
            withoutTimeStamps(rig.logs.errorLines()),
            QStringList{QStringLiteral("Radar: The answer from Radar is not a picture (text/html, %1 bytes)"
                                       "[HTTP/1.0 200 OK]  Error requesting image.")
                            .arg(page.size())});
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error requesting image: Radar"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        verifyNothingDeliveredAndPictureKept(rig, localFile);
    }

    // Each cycle asks once: the first gets the picture, each later one a 304 or the same bytes again.
    void unchangedPictureIsDeliveredOnce_data()
    {
        // Three requests per row: the first without conditions, the later ones with whatever
        // validator the first answer carried. The last answer in a list serves the remaining
        // requests, so the third row's single answer returns the same bytes three times and only
        // the content hash can tell them apart.
        QTest::addColumn<QList<TestHttpServer::Answer>>("answers");
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<QString>("why");

        const TestHttpServer::Answer tagged =
            withHeader(TestHttpServer::ok(TestHttpServer::pictureBody("radar picture")), "ETag", "\"r1\"");
        QTest::newRow("ETag answered with 304")
            << QList<TestHttpServer::Answer>{tagged, notModified}
            << QStringList{"", "If-None-Match: \"r1\"", "If-None-Match: \"r1\""}
            << "No new picture: the server answered HTTP/1.0 304 Not Modified";
        const QByteArray date("Wed, 16 Dec 2026 02:30:00 GMT");
        const TestHttpServer::Answer dated = withHeader(
            TestHttpServer::ok(TestHttpServer::pictureBody("radar picture")), "Last-Modified", date);
        QTest::newRow("Last-Modified answered with 304")
            << QList<TestHttpServer::Answer>{dated, notModified}
            << QStringList{"", "If-Modified-Since: " + date, "If-Modified-Since: " + date}
            << "No new picture: the server answered HTTP/1.0 304 Not Modified";
        QTest::newRow("no validators, the same bytes")
            << QList<TestHttpServer::Answer>{TestHttpServer::ok(TestHttpServer::pictureBody("radar picture"))}
            << QStringList{"", "", ""}
            << "No new picture: the picture is the same as the last one of this source";
    }

    void unchangedPictureIsDeliveredOnce()
    {
        QFETCH(QList<TestHttpServer::Answer>, answers);
        QFETCH(QStringList, conditions);
        QFETCH(QString, why);
        ServedRig rig;
        rig.server.setAnswers("/radar.png", answers);
        rig.state.selectedSources = {rig.source(QStringLiteral("Radar"), QStringLiteral("/radar.png"))};

        for (int cycle = 0; cycle < 3; ++cycle) {
            QVERIFY(rig.runCycle());
        }

        QCOMPARE(rig.requestConditions(), conditions);
        // Only the first cycle delivers: one archive copy, one wallpaper hand-over, one showing.
        QCOMPARE(rig.archivedFiles().size(), 1);
        QCOMPARE(rig.wallpaperSets(), 1);
        QCOMPARE(rig.viewer.shownFiles.size(), 1);
        QCOMPARE(rig.logs.statusText(), QStringLiteral("No new picture: Radar"));
        // An unchanged picture is lime and logs no error; the activity lines give the reason.
        QCOMPARE(rig.logs.statusColour(), StatusColour::Lime);
        QVERIFY(rig.logs.errorLines().isEmpty());
        QVERIFY2(rig.logs.activityLines().contains(why), qPrintable(rig.logs.activityLines().join('\n')));
        QCOMPARE(readFile(rig.state.dataFolder + QStringLiteral("wallpaper.PNG")),
                 TestHttpServer::pictureBody("radar picture"));
        QVERIFY(rig.timer.isEnabled());
    }

    void changedPictureAfterAnUnchangedOne_data()
    {
        QTest::addColumn<QList<TestHttpServer::Answer>>("answers");

        // Builds a picture answer with a given body and ETag.
        const auto tagged = [](const QByteArray& body, const QByteArray& tag) {
            return withHeader(TestHttpServer::ok(TestHttpServer::pictureBody(body)), "ETag", tag);
        };
        QTest::newRow("ETag") << QList<TestHttpServer::Answer>{tagged("first", "\"1\""), notModified,
                                                               tagged("second", "\"2\"")};
        const TestHttpServer::Answer first = TestHttpServer::ok(TestHttpServer::pictureBody("first"));
        // The first two answers have the same bytes, and the third changes them with no validator
        // involved.
        QTest::newRow("no validators") << QList<TestHttpServer::Answer>{
            first, first, TestHttpServer::ok(TestHttpServer::pictureBody("second"))};
    }

    void changedPictureAfterAnUnchangedOne()
    {
        QFETCH(QList<TestHttpServer::Answer>, answers);
        ServedRig rig;
        rig.server.setAnswers("/radar.png", answers);
        rig.state.selectedSources = {rig.source(QStringLiteral("Radar"), QStringLiteral("/radar.png"))};

        QVERIFY(rig.runCycle());
        QVERIFY(rig.runCycle());
        QCOMPARE(rig.logs.statusText(), QStringLiteral("No new picture: Radar"));
        QVERIFY(rig.runCycle());

        // The third cycle delivers again once the bytes or tag change.
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar"));
        QCOMPARE(rig.wallpaperSets(), 2);
        QCOMPARE(rig.viewer.shownFiles.size(), 2);
        QCOMPARE(readFile(rig.state.dataFolder + QStringLiteral("wallpaper.PNG")),
                 TestHttpServer::pictureBody("second"));
        QVERIFY(rig.logs.errorLines().isEmpty());
    }

    // The validators outlast the program: its next run asks for a new picture only, and shows the
    // last run's picture where that run left it, without archiving it again.
    void restartKeepsTheLastPicture_data()
    {
        // Row two replaces the local file with another picture and records it under another
        // address, so the 304 no longer refers to what is on disk.
        QTest::addColumn<QByteArray>("leftBetween");
        QTest::addColumn<int>("shown");

        QTest::newRow("the last picture is where it was") << QByteArray() << 1;
        QTest::newRow("another source's picture replaced it") << QByteArray("another picture") << 0;
    }

    void restartKeepsTheLastPicture()
    {
        QFETCH(QByteArray, leftBetween);
        QFETCH(int, shown);
        TestHttpServer server;
        QTemporaryDir data;
        const TestHttpServer::Answer tagged =
            withHeader(TestHttpServer::ok(TestHttpServer::pictureBody("radar picture")), "ETag", "\"r1\"");
        server.setAnswers("/radar.png", {tagged, notModified});
        const QString source = QStringLiteral("Radar ~ ") + server.url(QStringLiteral("/radar.png"));
        const QString dataFolder = data.path() + QLatin1Char('/');
        {
            ServedRig first;
            first.state.dataFolder = dataFolder;
            first.state.selectedSources = {source};
            QVERIFY(first.runCycle());
            QCOMPARE(first.logs.statusText(), QStringLiteral("Successful processing of image: Radar"));
        }
        if (!leftBetween.isEmpty()) {
            QFile local(dataFolder + QStringLiteral("wallpaper.PNG"));
            QVERIFY(local.open(QIODevice::WriteOnly));
            local.write(leftBetween);
            // That source's picture is remembered as this one is.
            QFile state(dataFolder + LastPictures::fileName);
            QVERIFY(state.open(QIODevice::Append));
            ContentHash otherHash;
            otherHash.addData(leftBetween);
            state.write("http://127.0.0.1/other.png\t\"o1\"\t\t" + otherHash.result() + '\n');
        }

        ServedRig second;
        second.state.dataFolder = dataFolder;
        second.state.selectedSources = {source};
        QVERIFY(second.runCycle());
        QVERIFY(second.runCycle());

        // One request from the first run and two from the second, both of those conditional.
        QCOMPARE(server.requests().size(), 3);
        QCOMPARE(server.requests().at(1).header("If-None-Match"), QByteArray("\"r1\""));
        QCOMPARE(server.requests().at(2).header("If-None-Match"), QByteArray("\"r1\""));
        QCOMPARE(second.logs.statusText(), QStringLiteral("No new picture: Radar"));
        // With the file replaced, the 304 gives nothing to show.
        QCOMPARE(second.wallpaperSets(), shown);
        QCOMPARE(second.viewer.shownFiles.size(), shown);
        // Nothing is archived again after the restart.
        QVERIFY(second.archivedFiles().isEmpty());
        QVERIFY(second.logs.errorLines().isEmpty());
    }

    // The local picture is replaced without waiting for the disk, so a crash can leave it torn while
    // the state file already holds the picture's validators. At the next start the picture that file
    // holds is no remembered one: the source is asked for it in full, and shows it without archiving
    // it again; later cycles ask with the conditions again.
    void damagedLastPictureIsFetchedAgain_data()
    {
        // With an ETag, the four conditions trace one request in the first run and three in the
        // second. The first cycle asks with the tag, gets a 304, then asks again in full and
        // delivers; the second cycle asks with the tag and gets a 304. Without validators all
        // three requests are unconditional.
        QTest::addColumn<QByteArray>("leftBehind");
        QTest::addColumn<bool>("withValidators");
        QTest::addColumn<QStringList>("conditions");

        const QString asked = QStringLiteral("If-None-Match: \"r1\"");
        const QStringList withEtag = {QString(), asked, QString(), asked};
        const QStringList withoutEtag = {QString(), QString(), QString()};
        QTest::newRow("torn, answered 304") << QByteArray("\x89PNG\r\n") << true << withEtag;
        QTest::newRow("removed, answered 304") << QByteArray() << true << withEtag;
        QTest::newRow("torn, same bytes without validators")
            << QByteArray("\x89PNG\r\n") << false << withoutEtag;
    }

    void damagedLastPictureIsFetchedAgain()
    {
        QFETCH(QByteArray, leftBehind);
        QFETCH(bool, withValidators);
        QFETCH(QStringList, conditions);
        TestHttpServer server;
        QTemporaryDir data;
        const QByteArray body = TestHttpServer::pictureBody("radar picture");
        const TestHttpServer::Answer picture = withValidators
                                                   ? withHeader(TestHttpServer::ok(body), "ETag", "\"r1\"")
                                                   : TestHttpServer::ok(body);
        server.setAnswers("/radar.png", withValidators ? QList<TestHttpServer::Answer>{picture, notModified,
                                                                                       picture, notModified}
                                                       : QList<TestHttpServer::Answer>{picture});
        const QString source = QStringLiteral("Radar ~ ") + server.url(QStringLiteral("/radar.png"));
        const QString dataFolder = data.path() + QLatin1Char('/');
        const QString localFile = dataFolder + QStringLiteral("wallpaper.PNG");
        {
            ServedRig first;
            first.state.dataFolder = dataFolder;
            first.state.selectedSources = {source};
            QVERIFY(first.runCycle());
            QCOMPARE(first.archivedFiles().size(), 1);
        }
        QFile::remove(localFile);
        if (!leftBehind.isEmpty()) {
            QFile local(localFile);
            QVERIFY(local.open(QIODevice::WriteOnly));
            local.write(leftBehind);
        }

        ServedRig second;
        second.state.dataFolder = dataFolder;
        second.state.selectedSources = {source};
        QVERIFY(second.runCycle());
        QCOMPARE(second.wallpaperSets(), 1);
        QCOMPARE(second.viewer.shownFiles.size(), 1);
        // After the restart the local file again holds the full body.
        QCOMPARE(readFile(localFile), body);
        QVERIFY(second.runCycle());

        QCOMPARE(second.logs.statusText(), QStringLiteral("No new picture: Radar"));
        QCOMPARE(second.wallpaperSets(), 1);
        // The picture fetched again is shown but not archived a second time.
        QVERIFY(second.archivedFiles().isEmpty());
        QCOMPARE(ServedRig::conditionsOf(server), conditions);
        QVERIFY(second.logs.errorLines().isEmpty());
    }

    // A state file that a crash or a hand left odd asks without conditions for what it does not hold.
    void stateFileRecords_data()
    {
        // A record is an address followed by three tab-separated fields. The matching record still
        // counts when it is the last line and has no line end. A record one field short, a file
        // holding another address only, or an empty file all mean no ETag is used.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("etag");

        const QByteArray address("http://127.0.0.1/radar/us.jpg");
        QTest::newRow("the source's record") << address + "\t\"e1\"\t\tab12\n" << QByteArray("\"e1\"");
        QTest::newRow("without a line end, after another source's")
            << "http://127.0.0.1/other.jpg\t\"o\"\t\tcd\n" + address + "\t\"e1\"\t\tab12"
            << QByteArray("\"e1\"");
        QTest::newRow("a field short") << address + "\t\"e1\"\tab12\n" << QByteArray();
        QTest::newRow("another source only")
            << QByteArray("http://127.0.0.1/other.jpg\t\"o\"\t\tcd\n") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void stateFileRecords()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, etag);
        Rig rig;
        QFile state(rig.state.dataFolder + LastPictures::fileName);
        QVERIFY(state.open(QIODevice::WriteOnly));
        state.write(content);
        state.close();

        QVERIFY(rig.runCycle());

        // The fake downloader records the lastPicture the cycle looked up for this address.
        QCOMPARE(rig.downloader.requests.constFirst().lastPicture.etag, etag);
    }

    // A state file from a version that hashed pictures another way: the stored hash cannot match the
    // picture's, so the picture counts as new once and then as unchanged; on a 304 the last run's
    // picture is still known by that hash and shown, not fetched again.
    void earlierHashKindAfterRestart_data()
    {
        // Row one's cycles archive once and then find the bytes unchanged; row two's 304s never
        // fetch the picture, so nothing is archived.
        QTest::addColumn<TestHttpServer::Answer>("answer");
        QTest::addColumn<QByteArray>("storedEtag");
        QTest::addColumn<int>("archived");

        const QByteArray body = TestHttpServer::pictureBody("radar picture");
        QTest::newRow("same bytes, no validators") << TestHttpServer::ok(body) << QByteArray() << 1;
        QTest::newRow("ETag, answered 304") << notModified << QByteArray("\"r1\"") << 0;
    }

    void earlierHashKindAfterRestart()
    {
        QFETCH(TestHttpServer::Answer, answer);
        QFETCH(QByteArray, storedEtag);
        QFETCH(int, archived);
        ServedRig rig;
        rig.server.setAnswer("/radar.png", answer);
        rig.state.selectedSources = {rig.source(QStringLiteral("Radar"), QStringLiteral("/radar.png"))};
        const QByteArray body = TestHttpServer::pictureBody("radar picture");
        QFile local(rig.state.dataFolder + QStringLiteral("wallpaper.PNG"));
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write(body);
        local.close();
        QFile state(rig.state.dataFolder + LastPictures::fileName);
        QVERIFY(state.open(QIODevice::WriteOnly));
        // The record's hash is the SHA-256 hex of the body, which cannot equal ContentHash's
        // value.
        state.write(rig.server.url(QStringLiteral("/radar.png")).toUtf8() + '\t' + storedEtag + "\t\t" +
                    QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n');
        state.close();

        QVERIFY(rig.runCycle());
        QVERIFY(rig.runCycle());

        QCOMPARE(rig.logs.statusText(), QStringLiteral("No new picture: Radar"));
        QCOMPARE(rig.wallpaperSets(), 1);
        QCOMPARE(rig.viewer.shownFiles.size(), 1);
        QCOMPARE(rig.archivedFiles().size(), archived);
        // Two cycles, two requests: the picture is never fetched a second time within a cycle.
        QCOMPARE(rig.server.requests().size(), 2);
        QVERIFY(rig.logs.errorLines().isEmpty());
    }

    // A state file that cannot be written costs a fetch after a restart, nothing more: the picture is
    // delivered, and the program still knows it for the rest of its run.
    void unwritableStateFileKeepsTheCycle()
    {
        ServedRig rig;
        const QString stateFile = rig.state.dataFolder + LastPictures::fileName;
        // A directory at the state file's path makes every write of the file fail.
        QVERIFY(QDir().mkdir(stateFile));
        rig.server.setAnswer("/radar.png", TestHttpServer::ok(TestHttpServer::pictureBody("radar picture")));
        rig.state.selectedSources = {rig.source(QStringLiteral("Radar"), QStringLiteral("/radar.png"))};

        QVERIFY(rig.runCycle());
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar"));
        QCOMPARE(rig.wallpaperSets(), 1);
        QCOMPARE(rig.archivedFiles().size(), 1);
        // The failure to write is logged once, naming the path.
        QCOMPARE(rig.logs.errorLines().size(), 1);
        QVERIFY2(rig.logs.errorLines().first().contains(QStringLiteral("Unable to write to ") + stateFile),
                 qPrintable(rig.logs.errorLines().first()));

        QVERIFY(rig.runCycle());
        QCOMPARE(rig.logs.statusText(), QStringLiteral("No new picture: Radar"));
        // The second cycle knows the picture from memory and adds no further error line.
        QCOMPARE(rig.logs.errorLines().size(), 1);
    }

    // With the box off every cycle fetches the picture and delivers it, archiving a copy, as it always has.
    void archivingEveryPictureAsksWithoutConditions()
    {
        ServedRig rig;
        // With the box off, requests carry no conditions, so every cycle gets the picture and
        // delivers it.
        rig.settings.archiveOnlyNew = false;
        rig.server.setAnswers(
            "/radar.png",
            {withHeader(TestHttpServer::ok(TestHttpServer::pictureBody("radar picture")), "ETag", "\"r1\"")});
        rig.state.selectedSources = {rig.source(QStringLiteral("Radar"), QStringLiteral("/radar.png"))};

        for (int cycle = 0; cycle < 3; ++cycle) {
            QVERIFY(rig.runCycle());
        }

        // Three requests, none with conditions, even though the answer carries an ETag.
        QCOMPARE(rig.requestConditions(), QStringList(3, QString()));
        QCOMPARE(rig.wallpaperSets(), 3);
        QCOMPARE(rig.viewer.shownFiles.size(), 3);
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar"));
    }

    void terminatingDuringWaitGivesUp()
    {
        Rig rig;
        rig.autoFinish = false;
        rig.cycle.runCycle();
        QTRY_COMPARE(rig.downloader.requests.size(), 1);

        // Called while the download is pending; the cycle ends at once, with an error status and
        // the timer off.
        rig.cycle.setTerminating();

        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error requesting image: Radar US"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        QVERIFY(rig.cycle.isIdle());
        QVERIFY(!rig.timer.isEnabled());
        // The worker's late end hands nothing on.
        rig.finishDownload();
        // Lets the worker's queued end arrive, which must change nothing.
        QCoreApplication::processEvents();
        QVERIFY(rig.desktop.calls.isEmpty());
        QVERIFY(!rig.timer.isEnabled());
    }
};

QTEST_GUILESS_MAIN(tst_RefreshCycle)
#include "tst_RefreshCycle.moc"
