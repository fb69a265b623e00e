#include "FakeDesktop.h"
#include "FakeDownloader.h"
#include "FakePrompts.h"
#include "RecordingPacing.h"
#include "RefreshCycle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString radarUs = QStringLiteral("Radar US ~ http://127.0.0.1/radar/us.jpg");

class RecordingViewer final : public ViewerDisplay
{
public:
    RecordingViewer(Logs& logs, const CycleState& state) : m_logs(logs), m_state(state) {}

    bool showPicture() override
    {
        shownFiles.append(m_state.LocalFile);
        if (!succeeds) {
            m_logs.SetStatus(QStringLiteral("Error loading in window image: ") + m_state.SourceTitle,
                             StatusColour::Red);
        }
        return succeeds;
    }

    QStringList shownFiles;
    bool succeeds = true;

private:
    Logs& m_logs;
    const CycleState& m_state;
};

class CountingSound final : public SoundPlayer
{
public:
    void playCamera() override { ++plays; }
    int plays = 0;
};

// The cycle with everything around it: a fake worker that, while the cycle waits, writes the picture,
// reports its response line and finishes, unless a test takes over.
struct Rig
{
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
    RecordingPacing pacing;

    bool autoFinish = true;
    int outcome = 1;
    QString statusLine = QStringLiteral("HTTP/1.1 200 OK");

    Rig()
    {
        state.DataFolder = data.path() + QLatin1Char('/');
        state.Selected = {radarUs};
        settings.displayondesktop = QStringLiteral("1");
        timer.setInterval(3600000);
        timer.setEnabled(true);
        pacing.onPause = [this] {
            if (autoFinish && downloader.done() == 0 && !downloader.requests.isEmpty()) {
                finishDownload();
            }
        };
    }

    void finishDownload()
    {
        const DownloadRequest request = downloader.requests.constLast();
        QFile file(request.LocalFile);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("picture of " + request.SourceTitle.toUtf8());
        }
        logs.AddActivityLine(QStringLiteral("Response-Text: ") + statusLine);
        downloader.finish(outcome, FakeDownloader::resultFor(request, statusLine));
    }

    QString archiveFolder() const { return archiveRoot.path() + QStringLiteral("/archive/"); }

    QStringList archivedFiles() const { return QDir(archiveFolder()).entryList(QDir::Files, QDir::Name); }

    void useArchive()
    {
        QDir().mkpath(archiveFolder());
        settings.Picturearchive = QStringLiteral("1");
        settings.ArchivePath = archiveFolder();
    }

    void verifyIdleWithTimerOn() const
    {
        QCOMPARE(state.Busy, 0);
        QCOMPARE(state.Done, 0);
        QVERIFY(timer.isEnabled());
    }
};

} // namespace

class tst_RefreshCycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileTypeScan_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("imageExt");
        QTest::addColumn<int>("typeFound");
        QTest::newRow("jpg") << "http://127.0.0.1/radar/us.jpg"
                             << "JPG" << 1;
        QTest::newRow("jpeg matches nothing") << "http://127.0.0.1/radar/us.jpeg"
                                              << "ERR" << 0;
        QTest::newRow("gif before jpg") << "http://127.0.0.1/x.jpg/y.gif"
                                        << "GIF" << 1;
        QTest::newRow("host holds gif") << "http://cam.gif.example/shot.png"
                                        << "GIF" << 1;
        QTest::newRow("lower-case png") << "http://127.0.0.1/map.png"
                                        << "PNG" << 1;
        QTest::newRow("upper-case bmp") << "http://127.0.0.1/MAP.BMP"
                                        << "BMP" << 1;
        QTest::newRow("tiff counts as tif") << "http://127.0.0.1/sat.tiff"
                                            << "TIF" << 1;
        QTest::newRow("pcx") << "http://127.0.0.1/old.pcx"
                             << "PCX" << 1;
        QTest::newRow("script") << "http://127.0.0.1/cam.php?id=3"
                                << "ERR" << 0;
    }

    void fileTypeScan()
    {
        QFETCH(QString, address);
        QFETCH(QString, imageExt);
        QFETCH(int, typeFound);
        Rig rig;
        rig.state.TypeFound = 1;
        rig.state.Selected = {QStringLiteral("Source ~ ") + address};

        rig.cycle.Timer1Timer();

        QCOMPARE(rig.downloader.requests.size(), 1);
        const DownloadRequest request = rig.downloader.requests.constFirst();
        const QString localFile = rig.state.DataFolder + QStringLiteral("wallpaper.") + imageExt;
        QCOMPARE(request.ImageExt, imageExt);
        QCOMPARE(request.TypeFound, typeFound);
        QCOMPARE(request.LocalFile, localFile);
        QCOMPARE(rig.state.ImageExt, imageExt);
        QCOMPARE(rig.state.LocalFile, localFile);
        QCOMPARE(rig.logs.activityLines().constFirst(), QStringLiteral("OutPut-File: ") + localFile);
    }

    void scanLetsPendingEventsRun()
    {
        Rig rig;
        bool eventRan = false;
        bool ranBeforeStart = false;
        QTimer::singleShot(0, &rig.cycle, [&eventRan] { eventRan = true; });
        rig.downloader.onStart = [&](const DownloadRequest&) { ranBeforeStart = eventRan; };

        rig.cycle.Timer1Timer();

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
    }

    void titleAndAddress()
    {
        QFETCH(QString, line);
        QFETCH(QString, title);
        QFETCH(QString, address);
        Rig rig;
        rig.state.Selected = {line};

        rig.cycle.Timer1Timer();

        QCOMPARE(rig.state.SourceLine, line.trimmed());
        QCOMPARE(rig.state.SourceTitle, title);
        QCOMPARE(rig.state.SourceUrl, address);
        QCOMPARE(rig.downloader.requests.constFirst().SourceTitle, title);
        QCOMPARE(rig.downloader.requests.constFirst().SourceUrl, address);
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: ") + title);
    }

    void radarUsRoad()
    {
        Rig rig;
        rig.settings.Useproxy = QStringLiteral("1");
        rig.settings.Proxyserver = QStringLiteral("127.0.0.1");
        rig.settings.Proxyport = QStringLiteral("8888");
        rig.settings.Proxyuser = QStringLiteral("user");
        rig.settings.Proxypassword = QStringLiteral("secret");
        rig.logs.AddActivityLine(QStringLiteral("line of the last cycle"));
        QString statusAtStart;
        StatusColour colourAtStart = StatusColour::Yellow;
        QStringList activityAtStart;
        rig.downloader.onStart = [&](const DownloadRequest&) {
            statusAtStart = rig.logs.statusText();
            colourAtStart = rig.logs.statusColour();
            activityAtStart = rig.logs.activityLines();
        };

        rig.cycle.Timer1Timer();

        const QString localFile = rig.state.DataFolder + QStringLiteral("wallpaper.JPG");
        QCOMPARE(statusAtStart, QStringLiteral("Requesting image: Radar US"));
        QCOMPARE(colourAtStart, StatusColour::Lime);
        const QStringList requestLines{
            QStringLiteral("OutPut-File: ") + localFile, QStringLiteral("Requesting-Full-Source: ") + radarUs,
            QStringLiteral("Requesting-Description-Source: Radar US"),
            QStringLiteral("Requesting-URL-Source: http://127.0.0.1/radar/us.jpg")};
        QCOMPARE(activityAtStart, requestLines);
        QCOMPARE(rig.logs.activityLines(),
                 requestLines + QStringList{QStringLiteral("Response-Text: HTTP/1.1 200 OK")});

        const DownloadRequest request = rig.downloader.requests.constFirst();
        QCOMPARE(request.SourceUrl, QStringLiteral("http://127.0.0.1/radar/us.jpg"));
        QCOMPARE(request.SourceTitle, QStringLiteral("Radar US"));
        QCOMPARE(request.DataFolder, rig.state.DataFolder);
        QCOMPARE(request.LocalFile, localFile);
        QCOMPARE(request.Useproxy, QStringLiteral("1"));
        QCOMPARE(request.Proxyserver, QStringLiteral("127.0.0.1"));
        QCOMPARE(request.Proxyport, QStringLiteral("8888"));
        QCOMPARE(request.Proxyuser, QStringLiteral("user"));
        QCOMPARE(request.Proxypassword, QStringLiteral("secret"));

        QCOMPARE(rig.state.LocalFile, localFile);
        QCOMPARE(rig.state.ResultText, QStringLiteral("HTTP/1.1 200 OK"));
        QCOMPARE(rig.desktop.calls, QStringList({"create", "SetWallpaper:" + localFile,
                                                 "SetWallpaperOptions:8,2", "ApplyChanges:15", "release"}));
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar US"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Lime);
        QVERIFY(rig.logs.errorLines().isEmpty());
        rig.verifyIdleWithTimerOn();
    }

    void waitPollsEvery50Milliseconds()
    {
        Rig rig;
        rig.autoFinish = false;
        rig.pacing.onPause = [&rig] {
            if (rig.pacing.pauses.size() == 3) {
                rig.finishDownload();
            }
        };

        rig.cycle.Timer1Timer();

        QCOMPARE(rig.pacing.pauses, QList<int>({50, 50, 50}));
        rig.verifyIdleWithTimerOn();
    }

    void takesOverTheWorkersResult()
    {
        Rig rig;
        rig.autoFinish = false;
        const QString redirected = rig.state.DataFolder + QStringLiteral("wallpaper.GIF");
        rig.pacing.onPause = [&rig, &redirected] {
            rig.downloader.finish(1, DownloadResult{.ResultText = QStringLiteral("HTTP/1.0 200 OK"),
                                                    .SourceUrl = QStringLiteral("http://127.0.0.1/moved.gif"),
                                                    .ImageExt = QStringLiteral("GIF"),
                                                    .LocalFile = redirected,
                                                    .TypeFound = 1});
        };

        rig.cycle.Timer1Timer();

        QCOMPARE(rig.state.SourceUrl, QStringLiteral("http://127.0.0.1/moved.gif"));
        QCOMPARE(rig.state.ImageExt, QStringLiteral("GIF"));
        QCOMPARE(rig.state.LocalFile, redirected);
        QCOMPARE(rig.state.ResultText, QStringLiteral("HTTP/1.0 200 OK"));
        QCOMPARE(rig.desktop.calls.at(1), QStringLiteral("SetWallpaper:") + redirected);
    }

    void rotatesThroughSelection()
    {
        Rig rig;
        rig.state.Selected = {QStringLiteral("A ~ http://127.0.0.1/a.jpg"),
                              QStringLiteral("B ~ http://127.0.0.1/b.jpg"),
                              QStringLiteral("C ~ http://127.0.0.1/c.jpg")};
        QStringList titles;
        QList<int> changed;
        for (int cycle = 0; cycle < 5; ++cycle) {
            rig.cycle.Timer1Timer();
            titles.append(rig.state.SourceTitle);
            changed.append(rig.state.SourceChanged);
        }
        QCOMPARE(titles, QStringList({"A", "B", "C", "A", "B"}));
        QCOMPARE(changed, QList<int>({0, 1, 1, 1, 1}));
        QCOMPARE(rig.downloader.requests.size(), 5);
    }

    void singleEntryNeverChanges()
    {
        Rig rig;
        QList<int> changed;
        for (int cycle = 0; cycle < 3; ++cycle) {
            rig.cycle.Timer1Timer();
            changed.append(rig.state.SourceChanged);
            QCOMPARE(rig.state.SourceTitle, QStringLiteral("Radar US"));
        }
        QCOMPARE(changed, QList<int>({0, 0, 0}));
    }

    void nextIndexPastEndWraps()
    {
        Rig rig;
        rig.state.Selected = {QStringLiteral("A ~ http://127.0.0.1/a.jpg"),
                              QStringLiteral("B ~ http://127.0.0.1/b.jpg")};
        rig.state.NextIndex = 5;
        rig.state.LastIndex = 1;

        rig.cycle.Timer1Timer();

        QCOMPARE(rig.state.SourceTitle, QStringLiteral("A"));
        QCOMPARE(rig.state.SourceChanged, 1);
        QCOMPARE(rig.state.LastIndex, 0);
        QCOMPARE(rig.state.NextIndex, 1);
    }

    // A settings page applied during the wait switches the timer on and calls the cycle directly.
    void nestedCallDuringWaitDoesNothing()
    {
        Rig rig;
        rig.autoFinish = false;
        CycleState before;
        QStringList activityBefore;
        QString statusBefore;
        CycleState after;
        QStringList activityAfter;
        QString statusAfter;
        bool timerAfter = true;
        rig.pacing.onPause = [&] {
            if (rig.pacing.pauses.size() == 1) {
                before = rig.state;
                activityBefore = rig.logs.activityLines();
                statusBefore = rig.logs.statusText();
                rig.timer.setEnabled(true);
                rig.cycle.Timer1Timer();
                after = rig.state;
                activityAfter = rig.logs.activityLines();
                statusAfter = rig.logs.statusText();
                timerAfter = rig.timer.isEnabled();
                rig.state.Selected = {QStringLiteral("New ~ http://127.0.0.1/new.png"), radarUs};
                rig.state.NextIndex = 0;
            } else if (rig.pacing.pauses.size() == 2) {
                rig.finishDownload();
            }
        };

        rig.cycle.Timer1Timer();

        QVERIFY(!timerAfter);
        QCOMPARE(after.Busy, 1);
        QCOMPARE(after.Done, 0);
        QCOMPARE(after.NextIndex, before.NextIndex);
        QCOMPARE(after.LastIndex, before.LastIndex);
        QCOMPARE(after.SourceLine, before.SourceLine);
        QCOMPARE(after.SourceChanged, before.SourceChanged);
        QCOMPARE(after.LocalFile, before.LocalFile);
        QCOMPARE(activityAfter, activityBefore);
        QCOMPARE(statusAfter, statusBefore);
        QCOMPARE(rig.downloader.requests.size(), 1);
        rig.verifyIdleWithTimerOn();

        rig.autoFinish = true;
        rig.pacing.onPause = [&rig] { rig.finishDownload(); };
        rig.cycle.Timer1Timer();
        QCOMPARE(rig.state.SourceTitle, QStringLiteral("New"));
    }

    void nothingChosenStopsTimer()
    {
        Rig rig;
        rig.settings.displayondesktop = QStringLiteral("0");
        rig.settings.displayinfloatingwindow = QStringLiteral("0");
        rig.settings.Picturearchive = QStringLiteral("0");
        rig.logs.AddActivityLine(QStringLiteral("earlier activity"));
        rig.logs.AddErrorLine(QStringLiteral("earlier error"));

        rig.cycle.Timer1Timer();

        QCOMPARE(rig.logs.statusText(), QStringLiteral("No display or archiving selected"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        QVERIFY(!rig.timer.isEnabled());
        QCOMPARE(rig.logs.activityLines(), QStringList({"earlier activity"}));
        QCOMPARE(rig.logs.errorLines(), QStringList({"earlier error"}));
        QVERIFY(rig.downloader.requests.isEmpty());
        QCOMPARE(rig.state.Busy, 0);
    }

    void emptyTextsCountAsChosen()
    {
        Rig rig;
        rig.useArchive();
        rig.settings.displayondesktop.clear();
        rig.settings.displayinfloatingwindow.clear();
        rig.settings.Picturearchive.clear();
        rig.logs.SetArchiveStatus(QStringLiteral("earlier"));

        rig.cycle.Timer1Timer();

        QCOMPARE(rig.downloader.requests.size(), 1);
        QCOMPARE(rig.desktop.calls, QStringList({"create", "release"}));
        QVERIFY(rig.viewer.shownFiles.isEmpty());
        QVERIFY(rig.archivedFiles().isEmpty());
        QCOMPARE(rig.logs.archiveStatus(), QString());
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar US"));
        rig.verifyIdleWithTimerOn();
    }

    void timerOffDoesNothing()
    {
        Rig rig;
        rig.timer.setEnabled(false);

        rig.cycle.Timer1Timer();

        QVERIFY(rig.downloader.requests.isEmpty());
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Note: This program requires Active Desktop."));
        QVERIFY(!rig.timer.isEnabled());
    }

    void intervalZeroStillRunsDirectCalls()
    {
        Rig rig;
        rig.timer.setInterval(0);

        rig.cycle.Timer1Timer();

        QCOMPARE(rig.downloader.requests.size(), 1);
        rig.verifyIdleWithTimerOn();
    }

    void downloadOutcome_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("statusLine");
        QTest::addColumn<bool>("succeeded");
        QTest::newRow("200 OK") << 1 << "HTTP/1.1 200 OK" << true;
        QTest::newRow("lower-case ok") << 1 << "http/1.0 200 ok" << true;
        QTest::newRow("404") << 2 << "HTTP/1.1 404 Not Found" << false;
        QTest::newRow("redirect not followed") << 1 << "HTTP/1.1 302 Found" << false;
        QTest::newRow("no answer") << 2 << "" << false;
        QTest::newRow("finished without answer") << 1 << "" << false;
        QTest::newRow("failed after OK") << 2 << "HTTP/1.1 200 OK" << false;
    }

    void downloadOutcome()
    {
        QFETCH(int, outcome);
        QFETCH(QString, statusLine);
        QFETCH(bool, succeeded);
        Rig rig;
        rig.outcome = outcome;
        rig.statusLine = statusLine;

        rig.cycle.Timer1Timer();

        if (succeeded) {
            QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar US"));
            QCOMPARE(rig.logs.statusColour(), StatusColour::Lime);
            QCOMPARE(rig.desktop.calls.size(), 5);
        } else {
            QCOMPARE(rig.logs.statusText(), QStringLiteral("Error requesting image: Radar US"));
            QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
            QVERIFY(rig.desktop.calls.isEmpty());
        }
        QCOMPARE(rig.state.ResultText, statusLine);
        QVERIFY(rig.logs.errorLines().isEmpty());
        rig.verifyIdleWithTimerOn();
    }

    void wallpaperFailureEndsCycle()
    {
        Rig rig;
        rig.useArchive();
        rig.settings.displayondesktop = QStringLiteral("0");
        rig.settings.displayinfloatingwindow = QStringLiteral("1");
        rig.desktop.unavailable = QStringLiteral("No desktop");
        rig.logs.SetArchiveStatus(QStringLiteral("earlier"));

        const QString stampBefore = timeStamp();
        rig.cycle.Timer1Timer();
        const QString stampAfter = timeStamp();

        QCOMPARE(rig.logs.errorLines().size(), 1);
        const QString tail = QStringLiteral("No desktop[HTTP/1.1 200 OK] Error setting desktop image.");
        const QString line = rig.logs.errorLines().constFirst();
        QVERIFY2(line == stampBefore + tail || line == stampAfter + tail, qPrintable(line));
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error setting desktop image: Radar US"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        QVERIFY(rig.viewer.shownFiles.isEmpty());
        QVERIFY(rig.archivedFiles().isEmpty());
        QCOMPARE(rig.logs.archiveStatus(), QStringLiteral("earlier"));
        rig.verifyIdleWithTimerOn();
    }

    void viewerFailureEndsCycle()
    {
        Rig rig;
        rig.useArchive();
        rig.settings.displayinfloatingwindow = QStringLiteral("1");
        rig.viewer.succeeds = false;

        rig.cycle.Timer1Timer();

        QCOMPARE(rig.viewer.shownFiles,
                 QStringList({rig.state.DataFolder + QStringLiteral("wallpaper.JPG")}));
        QVERIFY(rig.archivedFiles().isEmpty());
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error loading in window image: Radar US"));
        rig.verifyIdleWithTimerOn();
    }

    void archivesEachSuccessfulCycle()
    {
        Rig rig;
        rig.useArchive();
        rig.settings.displayinfloatingwindow = QStringLiteral("1");
        rig.state.Selected = {QStringLiteral("A ~ http://127.0.0.1/a.jpg"),
                              QStringLiteral("B ~ http://127.0.0.1/b.gif"),
                              QStringLiteral("C ~ http://127.0.0.1/c.png")};

        rig.cycle.Timer1Timer();
        QCOMPARE(rig.archivedFiles().size(), 1);
        QCOMPARE(rig.logs.archiveStatus(),
                 QStringLiteral("Pictures are being archived to: ") + rig.archiveFolder());
        QCOMPARE(rig.viewer.shownFiles.size(), 1);

        rig.outcome = 2;
        rig.statusLine = QStringLiteral("HTTP/1.1 404 Not Found");
        rig.cycle.Timer1Timer();
        QCOMPARE(rig.archivedFiles().size(), 1);

        rig.outcome = 1;
        rig.statusLine = QStringLiteral("HTTP/1.1 200 OK");
        rig.cycle.Timer1Timer();
        const QStringList files = rig.archivedFiles();
        QCOMPARE(files.size(), 2);
        QVERIFY(files.at(0).startsWith(QStringLiteral("A ")) && files.at(0).endsWith(QStringLiteral(".JPG")));
        QVERIFY(files.at(1).startsWith(QStringLiteral("C ")) && files.at(1).endsWith(QStringLiteral(".PNG")));
        QCOMPARE(rig.sound.plays, 0);
    }

    void missingArchiveFolderClearsStatusBar()
    {
        Rig rig;
        rig.settings.Picturearchive = QStringLiteral("1");
        rig.settings.ArchivePath = rig.archiveFolder();
        rig.logs.SetArchiveStatus(QStringLiteral("Pictures are being archived to: ") + rig.archiveFolder());

        rig.cycle.Timer1Timer();

        QCOMPARE(rig.logs.archiveStatus(), QString());
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar US"));
        QVERIFY(!QDir(rig.archiveFolder()).exists());
        rig.verifyIdleWithTimerOn();
    }

    void failureToStartRecovers()
    {
        Rig rig;
        rig.downloader.startError = QStringLiteral("Cannot start the download");

        const QString stampBefore = timeStamp();
        rig.cycle.Timer1Timer();
        const QString stampAfter = timeStamp();

        const QString line = rig.logs.errorLines().value(0);
        QVERIFY2(line == stampBefore + QStringLiteral("Cannot start the download") ||
                     line == stampAfter + QStringLiteral("Cannot start the download"),
                 qPrintable(line));
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error requesting image: Radar US"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        rig.verifyIdleWithTimerOn();

        rig.downloader.startError.clear();
        rig.cycle.Timer1Timer();
        QCOMPARE(rig.downloader.requests.size(), 1);
        QCOMPARE(rig.logs.statusText(), QStringLiteral("Successful processing of image: Radar US"));
    }

    void emptySelectionDoesNoWork()
    {
        Rig rig;
        rig.state.Selected.clear();
        rig.logs.AddActivityLine(QStringLiteral("earlier activity"));

        rig.cycle.Timer1Timer();

        QCOMPARE(rig.logs.statusText(), QStringLiteral("No source selected"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        QCOMPARE(rig.state.Busy, 0);
        QVERIFY(!rig.timer.isEnabled());
        QVERIFY(rig.downloader.requests.isEmpty());
        QCOMPARE(rig.logs.activityLines(), QStringList({"earlier activity"}));
    }

    void terminatingDuringWaitGivesUp()
    {
        Rig rig;
        rig.autoFinish = false;
        rig.pacing.onPause = [&rig] { rig.cycle.setTerminating(); };

        rig.cycle.Timer1Timer();

        QCOMPARE(rig.logs.statusText(), QStringLiteral("Error requesting image: Radar US"));
        QCOMPARE(rig.logs.statusColour(), StatusColour::Red);
        QCOMPARE(rig.state.Busy, 0);
        QCOMPARE(rig.state.Done, 0);
        QVERIFY(!rig.timer.isEnabled());
        QVERIFY(rig.desktop.calls.isEmpty());
        QCOMPARE(rig.pacing.pauses.size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_RefreshCycle)
#include "tst_RefreshCycle.moc"
