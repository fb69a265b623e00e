/*
 * Unit tests for AppCore, driven through CoreWithFakes. It builds the core over a temporary data
 * folder with fake prompts, credentials, desktop, sound, viewer, downloader and monitor list. Each
 * test writes its settings and list files by hand, calls the core's start-up steps in order
 * (locateDataFolder, then readSettingsFile, then the timer or a cycle), and checks the core's
 * state, its logs and the bytes left on disk. Monitor changes are simulated by editing the rig's
 * connected list and calling updateMonitorLayout. A slow file read is simulated by a HeldPipe in
 * place of the shown picture.
 */
#include "cycle/AppCore.h"
#include "cycle/RefreshTimer.h"
#include "support/FakeDesktop.h"
#include "support/FakeDownloader.h"
#include "support/FakePrompts.h"
#include "support/FakeServices.h"
#include "support/HeldPipe.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the leftover entry in startUpRemovesOnlyInterruptedWrites is made as.
enum class Kind
{
    File,
    Folder,
    Link,
};

// A failed open is recorded by QVERIFY, which returns from this helper only, not from the calling
// test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The core over a data folder of the test's own, with fakes for every outside service.
struct CoreWithFakes
{
    // Every member is declared before core, so the pointers and logs given to AppCore point to
    // objects already built. The lambdas capture this: makeDownloader records each downloader it
    // makes, and monitors returns connected as it is at call time, so tests can change it between
    // calls.
    explicit CoreWithFakes(const QString& dataFolder)
        : core(CoreServices{.prompts = &prompts,
                            .credentials = &credentials,
                            .desktop = &desktop,
                            .sound = &sound,
                            .viewer = &viewer,
                            .makeDownloader =
                                [this](Logs&) {
                                    // The core owns the downloader through the unique_ptr; the rig
                                    // keeps only a pointer to the latest one.
                                    auto made = std::make_unique<FakeDownloader>();
                                    downloader = made.get();
                                    return made;
                                },
                            .dataFolder = dataFolder,
                            .monitors = [this] { return connected; }},
               logs)
    {
    }

    QList<Monitor> connected;
    FakePrompts prompts;
    MemoryCredentialStore credentials;
    FakeDesktopFactory desktop;
    CountingSound sound;
    NoViewer viewer;
    Logs logs;
    // Null until the core first calls makeDownloader, which is why quickSnapCopiesOnAWorker waits
    // for it to be set.
    FakeDownloader* downloader = nullptr;
    // Declared last, so it is built after every service it points to and destroyed before them.
    AppCore core;
};

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as "(missing)", so a comparison can check that a file is
    // absent.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Left is 800x600 at the origin and right is 600x800 at x = 800. These give the keys the tests
// compare, such as "DP-1 800x600+0+0".
const Monitor leftMonitor{QStringLiteral("DP-1"), QRect(0, 0, 800, 600)};
const Monitor rightMonitor{QStringLiteral("HDMI-1"), QRect(800, 0, 600, 800)};

QStringList monitorSources(const AppCore& core)
{
    QStringList result;
    for (const MonitorSources& monitor : core.state().monitors) {
        result.append(monitor.monitor.name + QLatin1Char(':') + monitor.sources.join(QLatin1Char('|')));
    }
    return result;
}

} // namespace

class tst_AppCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows marked true have a known base name, a dot and exactly six letters. Each false row
    // changes one part: digits, five or seven letters, text after the letters, no dot, lowercase,
    // another base or type, monitor number 0 or no number, or an entry that is not a plain file.
    void startUpRemovesOnlyInterruptedWrites_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("removed");

        QTest::newRow("settings save") << "Tavelin.ini.AbCdEf" << Kind::File << true;
        QTest::newRow("catalog save") << "Tavelin.src.ZZZZZZ" << Kind::File << true;
        QTest::newRow("selection save") << "Tavelin.sel.qwerty" << Kind::File << true;
        QTest::newRow("picture download") << "wallpaper.JPG.xYzAbC" << Kind::File << true;
        QTest::newRow("picture of unknown type") << "wallpaper.ERR.abcdef" << Kind::File << true;
        QTest::newRow("a monitor's selection save") << "Tavelin.2.sel.AbCdEf" << Kind::File << true;
        QTest::newRow("a monitor's picture") << "wallpaper.12.PNG.AbCdEf" << Kind::File << true;
        QTest::newRow("the monitors' picture") << "wallpaper-monitors.png.AbCdEf" << Kind::File << true;

        QTest::newRow("user's backup") << "Tavelin.ini.bak" << Kind::File << false;
        QTest::newRow("digits") << "Tavelin.ini.AbC123" << Kind::File << false;
        QTest::newRow("five letters") << "Tavelin.ini.AbCdE" << Kind::File << false;
        QTest::newRow("seven letters") << "Tavelin.ini.AbCdEfG" << Kind::File << false;
        QTest::newRow("more after the letters") << "Tavelin.ini.AbCdEf.txt" << Kind::File << false;
        QTest::newRow("no dot before the letters") << "Tavelin.iniAbCdEf" << Kind::File << false;
        QTest::newRow("other case") << "tavelin.ini.AbCdEf" << Kind::File << false;
        QTest::newRow("another program's save") << "Notes.txt.AbCdEf" << Kind::File << false;
        QTest::newRow("type we never write") << "wallpaper.JPEG.AbCdEf" << Kind::File << false;
        QTest::newRow("monitor numbered 0") << "Tavelin.0.sel.AbCdEf" << Kind::File << false;
        QTest::newRow("monitor without a number") << "Tavelin.x.sel.AbCdEf" << Kind::File << false;
        QTest::newRow("folder") << "Tavelin.sel.AbCdEf" << Kind::Folder << false;
        QTest::newRow("link") << "Tavelin.src.AbCdEf" << Kind::Link << false;
    }

    // Puts one entry named by the row beside a real settings file and picture, with a link target
    // in another folder. It checks that locateDataFolder removes the entry only when the row says
    // so, leaves everything else alone, and that the settings still read.
    void startUpRemovesOnlyInterruptedWrites()
    {
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        QFETCH(bool, removed);
        QTemporaryDir data;
        QTemporaryDir elsewhere;
        const QString folder = data.path() + QLatin1Char('/');
        writeFile(folder + QStringLiteral("Tavelin.ini"), "[Tavelin]\r\nrefresh=120\r\n");
        writeFile(folder + QStringLiteral("wallpaper.JPG"), "the picture on show");
        const QString linkTarget = elsewhere.filePath(QStringLiteral("kept"));
        writeFile(linkTarget, "not ours");
        switch (kind) {
        case Kind::File:
            writeFile(folder + name, "half a save");
            break;
        case Kind::Folder:
            QVERIFY(QDir(folder).mkdir(name));
            break;
        case Kind::Link:
            QVERIFY(QFile::link(linkTarget, folder + name));
            if (!QFileInfo(folder + name).isSymbolicLink()) {
                QSKIP("This system makes shortcut files, which are plain files, in place of symbolic links");
            }
            break;
        }
        CoreWithFakes rig(data.path());
        AppCore& core = rig.core;

        core.locateDataFolder();

        // The data folder is reported with a trailing slash.
        QCOMPARE(core.state().dataFolder, folder);
        QCOMPARE(QFileInfo::exists(folder + name), !removed);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("Tavelin.ini")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("wallpaper.JPG")));
        // Checked in every row; in the link row it shows that the target outside the folder is
        // untouched.
        QVERIFY(QFileInfo::exists(linkTarget));
        core.readSettingsFile();
        // refresh=120 read back proves that the settings file survived the clean-up.
        QCOMPARE(core.settings().refresh, std::chrono::seconds(120));
    }

    // Values outside 1..3600 are clamped and noted in the logs: 3601 gives 3600, and -5 or 0 give
    // 1. The bounds 1 and 3600 pass without a note.
    void refreshOutOfRangeIsBroughtIntoRange_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("noted");
        QTest::newRow("beyond the timer") << QByteArray("Refresh=3000000") << 3600 << true;
        QTest::newRow("largest 32-bit number") << QByteArray("Refresh=2147483647") << 3600 << true;
        QTest::newRow("one over the page's range") << QByteArray("Refresh=3601") << 3600 << true;
        QTest::newRow("negative") << QByteArray("Refresh=-5") << 1 << true;
        QTest::newRow("zero") << QByteArray("Refresh=0") << 1 << true;
        QTest::newRow("shortest") << QByteArray("Refresh=1") << 1 << false;
        QTest::newRow("longest") << QByteArray("Refresh=3600") << 3600 << false;
    }

    // The timer must run at an interval the page offers, so that cycles come at all; the file keeps
    // what the user wrote there.
    void refreshOutOfRangeIsBroughtIntoRange()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, seconds);
        QFETCH(bool, noted);
        QTemporaryDir data;
        const QString settingsFile = data.filePath(QStringLiteral("Tavelin.ini"));
        const QByteArray content = "[Tavelin]\r\n" + line + "\r\ndisplayondesktop=1\r\n";
        writeFile(settingsFile, content);
        CoreWithFakes rig(data.path());
        AppCore& core = rig.core;
        core.locateDataFolder();
        const QString statusBefore = core.logs().statusText();

        core.readSettingsFile();
        core.decideTimer();

        QCOMPARE(core.settings().refresh, std::chrono::seconds(seconds));
        QVERIFY(core.refreshTimer().isEnabled());
        // interval() is in milliseconds, so 3600 s gives 3600000.
        QCOMPARE(core.refreshTimer().interval(), seconds * 1000);
        if (noted) {
            // The note quotes the value as the file wrote it, for example "-5 seconds".
            const QString inFile = QString::fromLatin1(line.mid(line.indexOf('=') + 1));
            QVERIFY2(core.logs().statusText().contains(inFile + QStringLiteral(" seconds")),
                     qPrintable(core.logs().statusText()));
            QCOMPARE(core.logs().errorLines().size(), 1);
            // The single error line ends with the status text, so both carry the same note.
            QVERIFY(core.logs().errorLines().constFirst().endsWith(core.logs().statusText()));
        } else {
            QCOMPARE(core.logs().statusText(), statusBefore);
            QVERIFY(core.logs().errorLines().isEmpty());
        }
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Clamping changes only the setting in memory; the file keeps its exact bytes.
        QCOMPARE(file.readAll(), content);
    }

    // Each monitor's list follows the monitor, not its number: unplugged, it is kept after the
    // connected ones; plugged back, it is the left one's again, in the files, the keys and a restart.
    void monitorListsFollowTheirMonitors()
    {
        QTemporaryDir data;
        const QString folder = data.path() + QLatin1Char('/');
        writeFile(folder + QStringLiteral("Tavelin.ini"), "[Tavelin]\r\nrefresh=300\r\n");
        // Reads the list file for monitor number N.
        const auto fileOf = [&folder](int number) {
            return readFile(folder + QStringLiteral("Tavelin.%1.sel").arg(number));
        };
        // The monitor keys stored in the settings file, as text, in the file's order.
        const auto keys = [&folder] {
            const IniFile file(folder + QStringLiteral("Tavelin.ini"));
            QStringList texts;
            for (const Monitor& monitor : SettingsFile::readMonitors(file)) {
                texts.append(SettingsFile::monitorText(monitor));
            }
            return texts;
        };
        {
            CoreWithFakes rig(data.path());
            // Reported right-first, yet the saved keys come out left-first, so the numbering does
            // not follow the order of the report.
            rig.connected = {rightMonitor, leftMonitor};
            rig.core.locateDataFolder();
            rig.core.readSettingsFile();
            // Each monitor gets its own list: A for the first, and B and C for the second. S is
            // the shared list.
            rig.core.applySourceSettings(
                {.eachMonitor = true,
                 .monitorSources = {{"A~http://a/a.png"}, {"B~http://b/b.png", "C~http://c/c.png"}}},
                {QStringLiteral("S~http://s/s.png")});
            // A picture file for monitor 1, so its renaming can be followed.
            writeFile(folder + QStringLiteral("wallpaper.1.PNG"), "the left one's picture");
            // A list file holds each entry followed by ",;}", and ends with CRLF.
            QCOMPARE(fileOf(1), QByteArray("A~http://a/a.png,;}\r\n"));
            QCOMPARE(fileOf(2), QByteArray("B~http://b/b.png,;}C~http://c/c.png,;}\r\n"));
            QCOMPARE(keys(), (QStringList{"DP-1 800x600+0+0", "HDMI-1 600x800+800+0"}));

            // DP-1 is unplugged and HDMI-1 moves to the origin.
            rig.connected = {{QStringLiteral("HDMI-1"), QRect(0, 0, 600, 800)}};
            rig.core.updateMonitorLayout();

            // HDMI-1, still connected, now comes first, and the unplugged DP-1 keeps its list
            // after it. The list files, the picture and the keys all swap numbers 1 and 2 to
            // match.
            QCOMPARE(monitorSources(rig.core),
                     (QStringList{"HDMI-1:B~http://b/b.png|C~http://c/c.png", "DP-1:A~http://a/a.png"}));
            QCOMPARE(rig.core.state().connectedMonitors, 1);
            QCOMPARE(fileOf(1), QByteArray("B~http://b/b.png,;}C~http://c/c.png,;}\r\n"));
            QCOMPARE(fileOf(2), QByteArray("A~http://a/a.png,;}\r\n"));
            QCOMPARE(readFile(folder + QStringLiteral("wallpaper.2.PNG")),
                     QByteArray("the left one's picture"));
            QVERIFY(!QFileInfo::exists(folder + QStringLiteral("wallpaper.1.PNG")));
            QCOMPARE(keys(), (QStringList{"HDMI-1 600x800+0+0", "DP-1 800x600+0+0"}));

            // Plugging DP-1 back in restores the first numbering, picture included.
            rig.connected = {leftMonitor, rightMonitor};
            rig.core.updateMonitorLayout();

            QCOMPARE(monitorSources(rig.core),
                     (QStringList{"DP-1:A~http://a/a.png", "HDMI-1:B~http://b/b.png|C~http://c/c.png"}));
            QCOMPARE(fileOf(1), QByteArray("A~http://a/a.png,;}\r\n"));
            QCOMPARE(fileOf(2), QByteArray("B~http://b/b.png,;}C~http://c/c.png,;}\r\n"));
            QCOMPARE(readFile(folder + QStringLiteral("wallpaper.1.PNG")),
                     QByteArray("the left one's picture"));
            QCOMPARE(keys(), (QStringList{"DP-1 800x600+0+0", "HDMI-1 600x800+800+0"}));
            // With each monitor on, no shared list file is written.
            QCOMPARE(readFile(folder + QStringLiteral("Tavelin.sel")), QByteArray("(missing)"));
        }
        // A new core over the same folder reads back the per-monitor mode and the lists in the
        // same order.
        CoreWithFakes restarted(data.path());
        restarted.connected = {leftMonitor, rightMonitor};
        restarted.core.locateDataFolder();
        restarted.core.readSettingsFile();
        QVERIFY(restarted.core.settings().eachMonitor);
        QCOMPARE(monitorSources(restarted.core),
                 (QStringList{"DP-1:A~http://a/a.png", "HDMI-1:B~http://b/b.png|C~http://c/c.png"}));
    }

    // A user who never chooses each monitor's own pictures keeps the files as they were, whatever
    // monitors come and go; switching back leaves the lists for a later return.
    void olderSettingsFolderStaysAsItWas()
    {
        QTemporaryDir data;
        const QString folder = data.path() + QLatin1Char('/');
        const QByteArray settings("[Tavelin]\r\nrefresh=300\r\nImageexpand=1\r\ndisplayinfloatingwindow=0\r\n"
                                  "displayondesktop=0\r\n");
        writeFile(folder + QStringLiteral("Tavelin.ini"), settings);
        CoreWithFakes rig(data.path());
        rig.connected = {leftMonitor, rightMonitor};
        rig.core.locateDataFolder();
        rig.core.readSettingsFile();
        // A monitor goes away before any per-monitor choice is made.
        rig.connected = {rightMonitor};
        rig.core.updateMonitorLayout();
        rig.core.applySourceSettings({.fullScreenOnDesktop = true}, {QStringLiteral("S~http://s/s.png")});

        // Neither the layout change nor applying shared settings rewrote the file or added
        // another.
        QCOMPARE(readFile(folder + QStringLiteral("Tavelin.ini")), settings);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"Tavelin.ini"});

        // Turning each monitor on and then off leaves Eachmonitor=0, the keys and monitor 1's list
        // for a later return. HDMI-1, the only monitor connected, is numbered 1, and DP-1, seen
        // earlier, comes second.
        rig.core.applySourceSettings(
            {.fullScreenOnDesktop = true, .eachMonitor = true, .monitorSources = {{"A~http://a/a.png"}}},
            {QStringLiteral("S~http://s/s.png")});
        rig.core.applySourceSettings({.fullScreenOnDesktop = true}, {QStringLiteral("S~http://s/s.png")});

        QCOMPARE(readFile(folder + QStringLiteral("Tavelin.ini")),
                 settings +
                     "Eachmonitor=0\r\nMonitor1=HDMI-1 600x800+800+0\r\nMonitor2=DP-1 800x600+0+0\r\n");
        QCOMPARE(readFile(folder + QStringLiteral("Tavelin.1.sel")), QByteArray("A~http://a/a.png,;}\r\n"));
        QVERIFY(!rig.core.settings().eachMonitor);
    }

    // A keyring that waits to be unlocked holds the start-up back: no download goes without the proxy
    // password, the cycles asked for meanwhile run once it has come, and the user interface goes on.
    void cyclesWaitForTheStartUpPassword()
    {
        QTemporaryDir data;
        writeFile(data.filePath(QStringLiteral("Tavelin.ini")),
                  "[Tavelin]\r\ndisplayondesktop=1\r\nUseproxy=1\r\nProxyserver=127.0.0.1\r\n");
        CoreWithFakes rig(data.path());
        rig.credentials.password = QStringLiteral("secret");
        rig.credentials.hasPassword = true;
        // holdReads keeps the stored password from being returned until giveHeldReads() is called.
        rig.credentials.holdReads = true;
        AppCore& core = rig.core;
        core.locateDataFolder();
        core.installSelection({QStringLiteral("A ~http://127.0.0.1:9/a.jpg")});
        bool passwordKnown = false;

        // The callback marks the moment the password has been read.
        core.readSettingsFile([&passwordKnown] { passwordKnown = true; });
        // Asking for a cycle and resuming the timer while the read is held must start nothing.
        core.startTimerAndRunCycle();
        core.resumeTimer();
        QCoreApplication::processEvents();

        QVERIFY(!passwordKnown);
        QVERIFY(!core.isCycleRunning());
        QVERIFY(!core.refreshTimer().isEnabled());
        QVERIFY(rig.downloader->requests.isEmpty());

        // Releasing the read runs the callback at once and lets the held cycle go. Exactly one
        // request goes out, and it carries the password.
        rig.credentials.giveHeldReads();
        QVERIFY(passwordKnown);
        QVERIFY(QTest::qWaitFor([&rig] { return !rig.downloader->requests.isEmpty(); }, 60000));
        QCOMPARE(rig.downloader->requests.size(), 1);
        QCOMPARE(rig.downloader->requests.first().proxyPassword, QStringLiteral("secret"));
    }

    // Whether the core is destroyed right after the pipe is released.
    void quickSnapCopiesOnAWorker_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::newRow("program runs on") << false;
        QTest::newRow("program closing meanwhile") << true;
    }

    // Quick Snap plays its sound and returns while the picture's bytes are still to come, so the user
    // interface goes on; the copy then holds the whole picture, also where the program ends before
    // the copy has.
    void quickSnapCopiesOnAWorker()
    {
        // The Windows HeldPipe does nothing, so this test needs real named pipes.
        SKIP_WITHOUT_NAMED_PIPES();
        QFETCH(bool, closing);
        QTemporaryDir data;
        const QString archive = data.filePath(QStringLiteral("Archive")) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(archive));
        writeFile(data.filePath(QStringLiteral("Tavelin.ini")),
                  "[Tavelin]\r\ndisplayondesktop=1\r\nArchivePath=" + QFile::encodeName(archive) + "\r\n");
        auto rig = std::make_unique<CoreWithFakes>(data.path());
        rig->core.locateDataFolder();
        rig->core.installSelection({QStringLiteral("Radar ~http://127.0.0.1:9/radar.jpg")});
        rig->core.readSettingsFile();
        rig->core.startTimerAndRunCycle();
        // Waits for the first cycle's request, writes its file and reports success, so that file
        // becomes the shown picture.
        QTRY_VERIFY(rig->downloader && !rig->downloader->requests.isEmpty());
        const DownloadRequest request = rig->downloader->requests.constLast();
        writeFile(request.localFile, "the first picture");
        rig->downloader->finish(DownloadOutcome::Finished,
                                FakeDownloader::resultFor(request, QStringLiteral("HTTP/1.0 200 OK")));
        QTRY_VERIFY(!rig->core.isCycleRunning());
        const QString shown = rig->core.state().shownPicture.localFile;
        QCOMPARE(shown, request.localFile);
        QVERIFY(QFile::remove(shown));
        const QByteArray picture = "the picture on show, slow to read";
        // The shown picture's file becomes a named pipe whose writer holds its bytes until
        // release().
        HeldPipe slowPicture(shown, picture);
        const auto archived = [&archive] {
            return QDir(archive).entryList({QStringLiteral("Radar *.JPG")}, QDir::Files);
        };

        rig->core.quickSnap();
        bool answered = false;
        // A zero-time timer that fires shows the event loop turned after quickSnap returned, so
        // quickSnap did not wait on the pipe.
        QTimer::singleShot(0, this, [&answered] { answered = true; });
        QTRY_VERIFY(answered);

        QCOMPARE(rig->sound.cameraPlays, 1);
        // Nothing is archived yet, because the bytes are still held.
        QVERIFY(archived().isEmpty());
        slowPicture.release();
        if (closing) {
            // The count right after reset has no wait, so the copy must already be complete once
            // the core is gone.
            rig.reset();
            QCOMPARE(archived().size(), 1);
        } else {
            QTRY_COMPARE(archived().size(), 1);
        }
        // The archived copy holds the whole content, not part of it.
        QCOMPARE(readFile(archive + archived().constFirst()), picture);
    }
};

// QTEST_GUILESS_MAIN gives a QCoreApplication, so the tests run with an event loop but no GUI.
QTEST_GUILESS_MAIN(tst_AppCore)
#include "tst_AppCore.moc"
