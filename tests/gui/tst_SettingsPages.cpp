/*
 * Drives the main window's settings pages through their widgets and checks what each apply button
 * leaves behind: the settings file, the selection files, the core's settings and state, the
 * refresh timer, logs, prompts, and the fixture's credential store, login start and shell.
 * StartedWindow wraps MainWindowFixture so that each test begins from a window that has run its
 * creation sequence. Its click and runCycle helpers wait until the core reports no cycle running,
 * so later checks see a settled state. Data-driven tests pair a _data function with the slot of
 * the same name, and that slot reads each row through QFETCH.
 */
#include "app/PictureArchivePage.h"
#include "app/ProxySetupPage.h"
#include "app/SortedCheckList.h"
#include "app/SourceSelectorPage.h"
#include "app/TavelinApplication.h"
#include "cycle/RefreshTimer.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingPacing.h"
#include "support/SystemLoginStart.h"
#include "viewer/ViewerWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// The main window after its creation sequence, with the default catalog in its data folder and a
// download worker that fails at once, so every cycle an apply button starts ends straight away.
struct StartedWindow : MainWindowFixture
{
    // Lives as long as the fixture. The test that builds a bare MainWindowFixture keeps its own
    // RecordingPacing alive across the whole test in the same way.
    RecordingPacing pacing;

    // An empty ini writes no settings file, a null realLoginStart keeps the fixture's own login
    // start, an empty noWallpaperService leaves the desktop's service setting empty, and an empty
    // monitor list leaves connectedMonitors empty. Each of these is set before create(), so the
    // window is built from them.
    explicit StartedWindow(const QByteArray& ini = QByteArray(), Autostart* realLoginStart = nullptr,
                           const QString& noWallpaperService = QString(), const QList<Monitor>& monitors = {})
    {
        connectedMonitors = monitors;
        if (!ini.isEmpty()) {
            write(QStringLiteral("Tavelin.ini"), ini);
        }
        if (realLoginStart) {
            loginStart = realLoginStart;
        }
        desktop.noService = noWallpaperService;
        create();
        // Set after create(), where the downloader is first used through the pointer, and before
        // the creation sequence, so any cycle that sequence starts already ends in failure. The
        // request is still recorded, and that is what cyclesRun counts.
        downloader->onStart = [this](const DownloadRequest&) {
            downloader->finish(DownloadOutcome::Failed, DownloadResult());
        };
        runCreationSequence();
        // Enabled after the sequence so the mouse clicks and key presses of the tests reach its
        // widgets; a disabled widget ignores them.
        window().setEnabled(true);
    }

    // Clicks the button and waits for the end of the cycle that it may have started.
    void click(const QString& button) const
    {
        QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
        // Waits up to 10000 ms. A timeout records the failure but returns only from this helper,
        // so the calling test carries on.
        QVERIFY(QTest::qWaitFor([this] { return !core().isCycleRunning(); }, 10000));
    }
    // Runs a cycle to its end.
    void runCycle() const
    {
        core().runCycle();
        // Same wait as in click, for a cycle started straight through the core rather than through
        // a button.
        QVERIFY(QTest::qWaitFor([this] { return !core().isCycleRunning(); }, 10000));
    }
    QString iniText() const { return QString::fromUtf8(read(QStringLiteral("Tavelin.ini"))); }
    // One download request is recorded per cycle that reaches the downloader. Tests clear the list
    // when they want to count from a later point.
    qsizetype cyclesRun() const { return downloader->requests.size(); }
};

// The page opens again as a user opens it: another page first, then this one.
void reopenSourceSelector(const StartedWindow& window)
{
    auto* pages = window.find<QTabWidget>(QStringLiteral("pages"));
    // Index 1 first, because setting the index already shown emits no currentChanged, so the
    // page's show handling would not run again.
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
}

} // namespace

// Each private slot is one test. Qt Test runs a slot named X_data first to build the rows that X
// then reads.
class tst_SettingsPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A keyboard user ticks one source and applies: Tab to the list, arrows, Space, Tab on to Apply
    // Settings, Enter.
    void applySettingsFromTheKeyboard()
    {
        StartedWindow window;
        window.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.window()));
        window.window().activateWindow();
        auto* list = window.find<SortedCheckList>(QStringLiteral("sourceList"));
        // Starting from no ticks makes the single Space press below the only tick in the list.
        list->tickAll(false);
        auto* first = window.find<QCheckBox>(QStringLiteral("displayOnDesktopBox"));
        // Ticks an output and gives the Tab walk a known widget to start from.
        first->setChecked(true);
        first->setFocus();
        // Focus arrives through the event loop after activation, so the check is retried until it
        // holds.
        QTRY_VERIFY(first->hasFocus());

        // At most ten Tab presses, each sent to whichever widget holds focus. A tab order that
        // never reaches the list fails the check below rather than looping.
        for (int step = 0; step < 10 && !list->hasFocus(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(list->hasFocus());
        // Three Down presses only move the current row. The test reads which row it reached after
        // Space instead of assuming one.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->tickedCount(), 1);
        // The entry text is kept to build the expected selection file.
        const QString ticked = list->entries().at(list->currentRow());
        QVERIFY(list->isTicked(list->currentRow()));

        auto* apply = window.find<QPushButton>(QStringLiteral("applySettingsButton"));
        for (int step = 0; step < 10 && !apply->hasFocus(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(apply->hasFocus());
        QTest::keyClick(apply, Qt::Key_Return);

        // The selection file holds each chosen entry followed by ",;}" and ends with CRLF. With
        // one entry ticked, that is the entry, then ",;}\r\n".
        QCOMPARE(window.read(QStringLiteral("Tavelin.sel")), (ticked + QStringLiteral(",;}\r\n")).toUtf8());
        QCOMPARE(window.core().state().selectedSources, QStringList{ticked});
    }

    void applySettingsStoresThePageAndRestartsTheRotation()
    {
        StartedWindow window;
        auto* list = window.find<SortedCheckList>(QStringLiteral("sourceList"));
        // An earlier apply set the rotation going, and it has come some way since.
        list->tickAll(true);
        window.find<QCheckBox>(QStringLiteral("displayOnDesktopBox"))->setChecked(true);
        window.click(QStringLiteral("applySettingsButton"));
        window.runCycle();
        window.runCycle();
        // Trace: the cycle after the first apply fetched index 0, leaving nextIndex at 1, and the
        // two runCycle calls move it to 2, then 3.
        QCOMPARE(window.core().state().nextIndex, 3);
        // Cleared so cyclesRun counts only the cycle of the second apply.
        window.downloader->requests.clear();

        list->tickAll(false);
        // Rows 2 and 5 become the new selection. Their texts are compared in list order below.
        list->setTicked(2, true);
        list->setTicked(5, true);
        window.find<QCheckBox>(QStringLiteral("displayOnDesktopBox"))->setChecked(true);
        window.find<QCheckBox>(QStringLiteral("fullScreenOnDesktopBox"))->setChecked(false);
        window.find<QCheckBox>(QStringLiteral("displayInWindowBox"))->setChecked(false);
        // 120 seconds, which the timer later shows as 120000 ms.
        window.find<QSpinBox>(QStringLiteral("refreshIntervalBox"))->setValue(120);

        window.click(QStringLiteral("applySettingsButton"));

        // The whole file is compared, so key order matters. Imageexpand=0 comes from the unticked
        // full-screen box and displayinfloatingwindow=0 from the unticked window box.
        QCOMPARE(window.iniText(), QStringLiteral("[Tavelin]\r\nrefresh=120\r\nImageexpand=0\r\n"
                                                  "displayinfloatingwindow=0\r\ndisplayondesktop=1\r\n"));
        const QStringList entries = list->entries();
        const QStringList expected = {entries.at(2), entries.at(5)};
        QCOMPARE(window.core().state().selectedSources, expected);
        QCOMPARE(
            window.read(QStringLiteral("Tavelin.sel")),
            (entries.at(2) + QStringLiteral(",;}") + entries.at(5) + QStringLiteral(",;}\r\n")).toUtf8());
        QCOMPARE(window.core().refreshTimer().interval(), 120000);
        QVERIFY(window.core().refreshTimer().isEnabled());
        // The cycle run at the end fetched the first entry of the new selection.
        QCOMPARE(window.cyclesRun(), 1);
        // The request's source title is the part of entry 2 before its first '~', trimmed.
        // section(..., 0, 0) yields that part, or the whole text when there is no '~'.
        QCOMPARE(window.downloader->requests.first().sourceTitle,
                 entries.at(2).section(QLatin1Char('~'), 0, 0).trimmed());
        // The rotation restarted: the one cycle used index 0 of the new selection, so nextIndex is
        // 1 where it was 3 before.
        QCOMPARE(window.core().state().nextIndex, 1);
        QCOMPARE(window.core().settings().displayOnDesktop, OutputSwitch::On);
        QCOMPARE(window.core().settings().fullScreenOnDesktop, false);
    }

    // In "each monitor" mode the list shows and edits the picked monitor's ticks; Apply Settings keeps
    // each monitor's in its own file and leaves the selection file for every monitor alone, and the
    // list shows those ticks again once the same picture is chosen for every monitor.
    void eachMonitorHasItsOwnTicks()
    {
        // Two monitors side by side: DP-1 at x 0, 800 wide by 600 high, and HDMI-1 at x 800, 600
        // wide by 800 high. The picker and the settings file below describe them from these
        // rectangles.
        StartedWindow window(QByteArray(), nullptr, QString(),
                             {{QStringLiteral("DP-1"), QRect(0, 0, 800, 600)},
                              {QStringLiteral("HDMI-1"), QRect(800, 0, 600, 800)}});
        auto* list = window.find<SortedCheckList>(QStringLiteral("sourceList"));
        auto* mode = window.find<QComboBox>(QStringLiteral("monitorModeBox"));
        auto* picker = window.find<QComboBox>(QStringLiteral("monitorPicker"));
        const QStringList entries = list->entries();
        QCOMPARE(mode->currentText(), QStringLiteral("The same picture on every monitor"));
        // In shared mode the picker is hidden.
        QVERIFY(!picker->isVisibleTo(&window.window()));
        list->tickAll(false);
        // A tick made in shared mode, kept by the list in memory only. It returns once shared mode
        // is chosen again at the end.
        list->setTicked(1, true);
        // Snapshot of the shared selection file, used to show that an apply in each-monitor mode
        // leaves it byte for byte.
        const QByteArray selection = window.read(QStringLiteral("Tavelin.sel"));

        mode->setCurrentIndex(1);
        QCOMPARE(mode->currentText(), QStringLiteral("Each monitor its own pictures"));
        QVERIFY(picker->isVisibleTo(&window.window()));
        QCOMPARE(picker->count(), 2);
        // Each item gives name, size as width×height, and side. DP-1 at x 0 is left and HDMI-1 at
        // x 800 is right.
        QCOMPARE(picker->itemText(0), QStringLiteral("DP-1, 800×600, left"));
        QCOMPARE(picker->itemText(1), QStringLiteral("HDMI-1, 600×800, right"));
        // The first monitor has no ticks of its own yet, so the list shows none, although row 1 is
        // ticked in shared mode.
        QCOMPARE(list->tickedCount(), 0);
        list->setTicked(2, true);
        // Changing the monitor keeps monitor one's tick on row 2 and shows monitor two's ticks,
        // none so far.
        picker->setCurrentIndex(1);
        QCOMPARE(list->tickedCount(), 0);
        list->setTicked(3, true);
        list->setTicked(4, true);
        picker->setCurrentIndex(0);
        // Back on monitor one, only its own row 2 is ticked; rows 3 and 4 belong to monitor two.
        QCOMPARE(list->ticks(), [&] {
            QList<bool> ticks(entries.size(), false);
            ticks[2] = true;
            return ticks;
        }());
        window.find<QCheckBox>(QStringLiteral("displayOnDesktopBox"))->setChecked(true);

        window.click(QStringLiteral("applySettingsButton"));

        QVERIFY(window.core().settings().eachMonitor);
        QCOMPARE(window.core().state().monitors.at(0).sources, QStringList{entries.at(2)});
        QCOMPARE(window.core().state().monitors.at(1).sources, (QStringList{entries.at(3), entries.at(4)}));
        // Monitor two's sources go to a file of their own, named with its number, in the same
        // ",;}" per entry format.
        QCOMPARE(
            window.read(QStringLiteral("Tavelin.2.sel")),
            (entries.at(3) + QStringLiteral(",;}") + entries.at(4) + QStringLiteral(",;}\r\n")).toUtf8());
        QCOMPARE(window.read(QStringLiteral("Tavelin.sel")), selection);
        // Each monitor line is name, then width x height, then +x+y. For example, HDMI-1's
        // QRect(800, 0, 600, 800) gives "600x800+800+0".
        QVERIFY(window.iniText().contains(QStringLiteral("Eachmonitor=1\r\nMonitor1=DP-1 800x600+0+0\r\n"
                                                         "Monitor2=HDMI-1 600x800+800+0\r\n")));

        // Back to shared mode: the picker hides and the list shows the shared ticks again.
        mode->setCurrentIndex(0);
        QVERIFY(!picker->isVisibleTo(&window.window()));
        QCOMPARE(list->tickedCount(), 1);
        QVERIFY(list->isTicked(1));
    }

    // A desktop without a wallpaper service cannot take the picture: the box says why and cannot be
    // ticked, and Apply Settings keeps the stored choice for a later session on another desktop.
    void displayOnDesktopBoxWithoutWallpaperService_data()
    {
        // stored is the displayondesktop value in the file at start, noService the reason text for
        // a desktop without a wallpaper service, and ticked the box's expected state.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("noService");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("with a service") << QByteArray("1") << QString() << true;
        const QString noService =
            QStringLiteral("No wallpaper service for this desktop: weston sets its own");
        QTest::newRow("without, stored on") << QByteArray("1") << noService << false;
        QTest::newRow("without, stored off") << QByteArray("0") << noService << false;
    }

    void displayOnDesktopBoxWithoutWallpaperService()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, noService);
        QFETCH(bool, ticked);
        // Imageexpand=1 is stored as well, to check that it survives the apply while the
        // full-screen box is disabled.
        StartedWindow window("[Tavelin]\r\ndisplayondesktop=" + stored + "\r\nImageexpand=1\r\n", nullptr,
                             noService);
        auto* box = window.find<QCheckBox>(QStringLiteral("displayOnDesktopBox"));
        auto* fullScreen = window.find<QCheckBox>(QStringLiteral("fullScreenOnDesktopBox"));

        QCOMPARE(box->isChecked(), ticked);
        // The box is enabled exactly when there is no reason text, which then also serves as its
        // tooltip.
        QCOMPARE(box->isEnabled(), noService.isEmpty());
        QCOMPARE(box->toolTip(), noService);
        // The full-screen box follows the desktop box: enabled only while that one is ticked.
        QCOMPARE(fullScreen->isEnabled(), ticked);
        // All sources ticked so the apply is not refused for an empty selection.
        window.find<SortedCheckList>(QStringLiteral("sourceList"))->tickAll(true);
        window.click(QStringLiteral("applySettingsButton"));

        QVERIFY2(window.iniText().contains("displayondesktop=" + stored + "\r\n"),
                 qPrintable(window.iniText()));
        // The core keeps the stored choice, not the unticked box that a desktop without the
        // service shows.
        QCOMPARE(window.core().settings().displayOnDesktop,
                 stored == "1" ? OutputSwitch::On : OutputSwitch::Off);
        QVERIFY2(window.iniText().contains("Imageexpand=1\r\n"), qPrintable(window.iniText()));
    }

    void applySettingsWithNothingTickedChangesNothing()
    {
        StartedWindow window("[Tavelin]\r\ndisplayondesktop=1\r\n");
        const QStringList selected = window.core().state().selectedSources;
        window.find<SortedCheckList>(QStringLiteral("sourceList"))->tickAll(false);
        // A changed interval that must not reach the file or the timer, because the apply is
        // refused.
        window.find<QSpinBox>(QStringLiteral("refreshIntervalBox"))->setValue(42);

        window.click(QStringLiteral("applySettingsButton"));

        QCOMPARE(window.prompts.messages, QStringList{QStringLiteral("No source was selected!")});
        QCOMPARE(window.iniText(), QStringLiteral("[Tavelin]\r\ndisplayondesktop=1\r\n"));
        QVERIFY(!QFile::exists(window.dataFolder() + QStringLiteral("Tavelin.sel")));
        QCOMPARE(window.core().state().selectedSources, selected);
        // The interval from start, 300000 ms, stays in place.
        QCOMPARE(window.core().refreshTimer().interval(), 300000);
        QVERIFY(window.core().refreshTimer().isEnabled());
        // No settings change, yet one download request is recorded, so the apply still ends in a
        // cycle with the selection from before.
        QCOMPARE(window.cyclesRun(), 1);
    }

    void applySettingsWithNoOutputStopsTheTimer()
    {
        StartedWindow window("[Tavelin]\r\ndisplayondesktop=1\r\n");
        // With both outputs off and archiving left as it was at start, there is nothing to show
        // the pictures on.
        window.find<QCheckBox>(QStringLiteral("displayOnDesktopBox"))->setChecked(false);
        window.find<QCheckBox>(QStringLiteral("displayInWindowBox"))->setChecked(false);

        window.click(QStringLiteral("applySettingsButton"));

        QVERIFY(!window.core().refreshTimer().isEnabled());
        QCOMPARE(window.core().logs().statusText(), QStringLiteral("No display or archiving selected"));
        // The status line turns red and no cycle runs, because the timer was stopped.
        QCOMPARE(window.core().logs().statusColour(), StatusColour::Red);
        QCOMPARE(window.cyclesRun(), 0);
        // The disabled "Display full screen on desktop" box is stored all the same.
        QVERIFY(window.iniText().contains(QStringLiteral("Imageexpand=1\r\n")));
    }

    void applyProxySettings_data()
    {
        // useProxy and server are typed into the page, iniAfter is the expected proxy keys, and
        // the last three columns give the expected server and password in memory and in the
        // credential store.
        QTest::addColumn<bool>("useProxy");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("iniAfter");
        QTest::addColumn<QString>("inMemoryServer");
        QTest::addColumn<QString>("inMemoryPassword");
        QTest::addColumn<QString>("storedPassword");

        // Server text and port are written to the file exactly as typed, spaces included. Only the
        // in-memory server is trimmed.
        QTest::newRow("proxy used, texts as typed, memory trimmed")
            << true << QStringLiteral(" proxy.local ")
            << QStringLiteral("[Tavelin]\r\nUseproxy=1\r\nProxyserver= proxy.local "
                              "\r\nProxyuser=walter\r\nProxyport=8080\r\n")
            << QStringLiteral("proxy.local") << QStringLiteral("pass word") << QStringLiteral("pass word");
        // A server of blanks passes the refusal check, unlike an empty one, yet trims to an empty
        // server in memory.
        QTest::newRow("server of blanks is accepted, memory empty")
            << true << QStringLiteral("   ")
            << QStringLiteral(
                   "[Tavelin]\r\nUseproxy=1\r\nProxyserver=   \r\nProxyuser=walter\r\nProxyport=8080\r\n")
            << QString() << QStringLiteral("pass word") << QStringLiteral("pass word");
        // With the proxy off, the texts still go to the file and the password still goes to the
        // store, but memory holds neither server nor password.
        QTest::newRow("proxy off stores the texts, blanks memory")
            << false << QStringLiteral("proxy.local")
            << QStringLiteral("[Tavelin]\r\nUseproxy=0\r\nProxyserver=proxy.local\r\nProxyuser="
                              "walter\r\nProxyport=8080\r\n")
            << QString() << QString() << QStringLiteral("pass word");
    }

    void applyProxySettings()
    {
        QFETCH(bool, useProxy);
        QFETCH(QString, server);
        QFETCH(QString, iniAfter);
        QFETCH(QString, inMemoryServer);
        QFETCH(QString, inMemoryPassword);
        QFETCH(QString, storedPassword);

        StartedWindow window("[Tavelin]\r\ndisplayondesktop=1\r\n");
        window.find<QCheckBox>(QStringLiteral("useProxyBox"))->setChecked(useProxy);
        window.find<QLineEdit>(QStringLiteral("proxyServerEdit"))->setText(server);
        window.find<QLineEdit>(QStringLiteral("proxyUserEdit"))->setText(QStringLiteral("walter"));
        // Spaces around the password are dropped both in memory and in the store, as the expected
        // "pass word" shows.
        window.find<QLineEdit>(QStringLiteral("proxyPasswordEdit"))->setText(QStringLiteral(" pass word "));
        window.find<QLineEdit>(QStringLiteral("proxyPortEdit"))->setText(QStringLiteral("8080"));

        window.click(QStringLiteral("applyProxyButton"));

        // The settings file never holds the password; the credential store does.
        QCOMPARE(window.iniText(), QStringLiteral("[Tavelin]\r\ndisplayondesktop=1\r\n") +
                                       iniAfter.mid(QStringLiteral("[Tavelin]\r\n").size()));
        QVERIFY(!window.iniText().contains(QStringLiteral("pass")));
        // Also with the proxy off: the password is kept for a later use of the proxy.
        QCOMPARE(window.credentials.password, storedPassword);
        // Exactly one write to the credential store per apply, in every row.
        QCOMPARE(window.credentials.writes, 1);
        QCOMPARE(window.core().settings().proxyServer, inMemoryServer);
        QCOMPARE(window.core().settings().proxyPassword, inMemoryPassword);
        QCOMPARE(window.core().settings().useProxy, useProxy);
        QVERIFY(window.core().refreshTimer().isEnabled());
        QCOMPARE(window.cyclesRun(), 1);
        // The cycle's request carries the in-memory server: trimmed, or empty with the proxy off.
        QCOMPARE(window.downloader->requests.first().proxyServer, inMemoryServer);
        // No activity or error line may repeat the password.
        for (const QString& line : window.core().logs().activityLines() + window.core().logs().errorLines()) {
            QVERIFY(!line.contains(QStringLiteral("pass word")));
        }
    }

    // A stored password survives an Apply with the proxy off, and a start with the proxy off reads it
    // only once the Proxy Setup page shows.
    void proxyPasswordStaysStoredWithTheProxyOff_data()
    {
        // useProxyAtStart is the Useproxy value in the file, and readsAtStart is how many store
        // reads happen before the Proxy Setup page is shown.
        QTest::addColumn<QByteArray>("useProxyAtStart");
        QTest::addColumn<int>("readsAtStart");
        QTest::newRow("proxy used at start, turned off") << QByteArray("1") << 1;
        QTest::newRow("proxy off at start") << QByteArray("0") << 0;
    }

    void proxyPasswordStaysStoredWithTheProxyOff()
    {
        QFETCH(QByteArray, useProxyAtStart);
        QFETCH(int, readsAtStart);
        // Constructed before the fixture, so it is destroyed after it, since locals go in reverse
        // order.
        const RecordingPacing pacing;
        MainWindowFixture fixture;
        // The store must hold a password before create(). That is why this test builds
        // MainWindowFixture by hand instead of using StartedWindow, which creates the window in
        // its constructor.
        fixture.credentials.hasPassword = true;
        fixture.credentials.password = QStringLiteral("kept secret");
        fixture.write(QStringLiteral("Tavelin.ini"),
                      "[Tavelin]\r\ndisplayondesktop=1\r\nUseproxy=" + useProxyAtStart +
                          "\r\nProxyserver=proxy.local\r\nProxyuser=walter\r\nProxyport=8080\r\n");
        fixture.create();
        // Same failing download as StartedWindow gives, so cycles end at once.
        fixture.downloader->onStart = [&fixture](const DownloadRequest&) {
            fixture.downloader->finish(DownloadOutcome::Failed, DownloadResult());
        };
        fixture.runCreationSequence();
        fixture.window().setEnabled(true);
        fixture.window().show();
        // With the proxy on at start the password is read once, and with it off it is not read at
        // all.
        QCOMPARE(fixture.credentials.reads, readsAtStart);

        auto* pages = fixture.find<QTabWidget>(QStringLiteral("pages"));
        auto* proxyPage = fixture.find<QWidget>(QStringLiteral("proxySetupPage"));
        // Showing the page reads the password into its box, so both rows reach one read here.
        pages->setCurrentWidget(proxyPage);
        auto* passwordBox = fixture.find<QLineEdit>(QStringLiteral("proxyPasswordEdit"));
        QCOMPARE(passwordBox->text(), QStringLiteral("kept secret"));
        fixture.find<QCheckBox>(QStringLiteral("useProxyBox"))->setChecked(false);
        QTest::mouseClick(fixture.find<QPushButton>(QStringLiteral("applyProxyButton")), Qt::LeftButton);
        pages->setCurrentIndex(0);
        // Leaving the page and coming back must not read again: the count below stays at 1 in both
        // rows.
        pages->setCurrentWidget(proxyPage);

        QVERIFY(fixture.credentials.hasPassword);
        QCOMPARE(fixture.credentials.password, QStringLiteral("kept secret"));
        QCOMPARE(fixture.credentials.removals, 0);
        QCOMPARE(fixture.credentials.reads, 1);
        // Turning the proxy off blanks the password in memory while the store keeps it and records
        // no removal.
        QVERIFY(fixture.core().settings().proxyPassword.isEmpty());
        QVERIFY(fixture.core().logs().errorLines().isEmpty());
    }

    void applyProxySettingsWithoutServerIsRefused()
    {
        StartedWindow window("[Tavelin]\r\ndisplayondesktop=1\r\n");
        // Proxy ticked with the server box left empty.
        window.find<QCheckBox>(QStringLiteral("useProxyBox"))->setChecked(true);

        window.click(QStringLiteral("applyProxyButton"));

        QCOMPARE(window.prompts.messages,
                 QStringList{QStringLiteral("You have selected to use a proxy with no proxy server!")});
        // The refusal unticks the box, which disables the server box with it.
        QVERIFY(!window.find<QCheckBox>(QStringLiteral("useProxyBox"))->isChecked());
        QVERIFY(!window.find<QLineEdit>(QStringLiteral("proxyServerEdit"))->isEnabledTo(&window.window()));
        QCOMPARE(window.iniText(), QStringLiteral("[Tavelin]\r\ndisplayondesktop=1\r\n"));
        QVERIFY(window.core().refreshTimer().isEnabled());
        // The timer keeps running but no cycle starts, and the file is untouched.
        QCOMPARE(window.cyclesRun(), 0);
    }

    void proxyPasswordWithoutStoreIsKeptForThisRun()
    {
        StartedWindow window("[Tavelin]\r\ndisplayondesktop=1\r\n");
        // With the store unavailable, the password can live only in memory for this run.
        window.credentials.available = false;
        window.find<QCheckBox>(QStringLiteral("useProxyBox"))->setChecked(true);
        window.find<QLineEdit>(QStringLiteral("proxyServerEdit"))->setText(QStringLiteral("proxy.local"));
        window.find<QLineEdit>(QStringLiteral("proxyPasswordEdit"))->setText(QStringLiteral("secret"));

        window.click(QStringLiteral("applyProxyButton"));

        QCOMPARE(window.core().settings().proxyPassword, QStringLiteral("secret"));
        // One error line tells of the store problem without quoting the password.
        QCOMPARE(window.core().logs().errorLines().size(), 1);
        QVERIFY(!window.core().logs().errorLines().first().contains(QStringLiteral("secret")));
        QVERIFY(!window.iniText().contains(QStringLiteral("secret")));
    }

    void applyPictureArchiveSettings_data()
    {
        // ticked and folderExists set up the page, message is the expected prompt, and
        // picturearchive the value written. pathWritten tells whether ArchivePath is replaced,
        // tickedAfter the box's state afterwards, and archiveStatus whether the archive status
        // shows.
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("picturearchive");
        QTest::addColumn<bool>("pathWritten");
        QTest::addColumn<bool>("tickedAfter");
        QTest::addColumn<bool>("archiveStatus");

        // Archiving turns on only when the box is ticked and the folder exists. A missing folder
        // always keeps the old path "/old/", while an unticked box still stores an existing
        // folder.
        QTest::newRow("ticked, folder exists") << true << true << QString() << "1" << true << true << true;
        QTest::newRow("ticked, folder missing")
            << true << false << QStringLiteral("That directory does not exist.") << "0" << false << false
            << false;
        QTest::newRow("unticked, folder exists")
            << false << true << QString() << "0" << true << false << false;
        QTest::newRow("unticked, folder missing")
            << false << false << QString() << "0" << false << false << false;
    }

    void applyPictureArchiveSettings()
    {
        QFETCH(bool, ticked);
        QFETCH(bool, folderExists);
        QFETCH(QString, message);
        QFETCH(QString, picturearchive);
        QFETCH(bool, pathWritten);
        QFETCH(bool, tickedAfter);
        QFETCH(bool, archiveStatus);

        StartedWindow window("[Tavelin]\r\ndisplayondesktop=1\r\nArchivePath=/old/\r\n");
        QTemporaryDir archive;
        // Both folders end in '/'. The missing one is a subfolder of the temporary folder that is
        // never created.
        const QString folder =
            folderExists ? archive.path() + QLatin1Char('/') : archive.path() + QStringLiteral("/gone/");
        window.find<QCheckBox>(QStringLiteral("archivePicturesBox"))->setChecked(ticked);
        window.find<QLineEdit>(QStringLiteral("archiveFolderEdit"))->setText(folder);
        // Created before the click so it catches the "Please wait" status that the apply emits
        // first.
        QSignalSpy statuses(&window.core().logs(), &Logs::statusChanged);

        window.click(QStringLiteral("applyArchiveButton"));

        QCOMPARE(window.prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
        QVERIFY(window.iniText().contains(QStringLiteral("Picturearchive=") + picturearchive +
                                          QStringLiteral("\r\n")));
        QCOMPARE(window.iniText().contains(QStringLiteral("ArchivePath=") + folder), pathWritten);
        // Memory follows the file: the new folder when it was written, else the starting "/old/".
        QCOMPARE(window.core().settings().archivePath, pathWritten ? folder : QStringLiteral("/old/"));
        QCOMPARE(window.core().settings().archivePictures,
                 picturearchive == QLatin1String("1") ? OutputSwitch::On : OutputSwitch::Off);
        QCOMPARE(window.find<QCheckBox>(QStringLiteral("archivePicturesBox"))->isChecked(), tickedAfter);
        // The status bar names the archive folder only while archiving is on.
        QCOMPARE(window.shownStatusBarText(),
                 archiveStatus ? QStringLiteral("Pictures are being archived to: ") + folder : QString());
        QCOMPARE(!statuses.isEmpty() && statuses.first().at(0).toString() == QStringLiteral("Please wait"),
                 archiveStatus);
        // The timer runs afterwards in every row, refused or not.
        QVERIFY(window.core().refreshTimer().isEnabled());
    }

    // A file from before the box means it ticked, and stays as it is until the box is unticked.
    void archiveOnlyNewBox_data()
    {
        // line is the Archiveonlynew line in the file at start, empty for none. written is the
        // line expected after the apply, or empty when the key must stay absent.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("tickedAtStart");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("written");

        QTest::newRow("missing key, left ticked") << QByteArray() << true << true << QString();
        QTest::newRow("missing key, unticked") << QByteArray() << true << false << "Archiveonlynew=0\r\n";
        QTest::newRow("off, ticked") << QByteArray("Archiveonlynew=0\r\n") << false << true
                                     << "Archiveonlynew=1\r\n";
    }

    void archiveOnlyNewBox()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, tickedAtStart);
        QFETCH(bool, ticked);
        QFETCH(QString, written);

        StartedWindow window("[Tavelin]\r\ndisplayondesktop=1\r\n" + line);
        auto* box = window.find<QCheckBox>(QStringLiteral("archiveOnlyNewBox"));
        QCOMPARE(box->text(), QStringLiteral("Archive only new pictures"));
        // A missing key reads as ticked, and a stored 0 as unticked.
        QCOMPARE(box->isChecked(), tickedAtStart);
        QCOMPARE(window.core().settings().archiveOnlyNew, tickedAtStart);
        box->setChecked(ticked);

        window.click(QStringLiteral("applyArchiveButton"));

        QCOMPARE(window.core().settings().archiveOnlyNew, ticked);
        if (written.isEmpty()) {
            // Case-insensitive, so no spelling of the key may appear.
            QVERIFY(!window.iniText().contains(QStringLiteral("Archiveonlynew"), Qt::CaseInsensitive));
        } else {
            QVERIFY2(window.iniText().contains(written), qPrintable(window.iniText()));
        }
    }

    // Off in a file from before the box, which stays as it is until the box is ticked.
    void showPictureAgeBox_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("tickedAtStart");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("written");

        // A missing key reads as unticked and stays absent while the box is left so. Ticking it,
        // or unticking a stored 1, writes the key.
        QTest::newRow("missing key, left unticked") << QByteArray() << false << false << QString();
        QTest::newRow("missing key, ticked") << QByteArray() << false << true << "Showpictureage=1\r\n";
        QTest::newRow("on, unticked")
            << QByteArray("Showpictureage=1\r\n") << true << false << "Showpictureage=0\r\n";
    }

    void showPictureAgeBox()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, tickedAtStart);
        QFETCH(bool, ticked);
        QFETCH(QString, written);

        StartedWindow window("[Tavelin]\r\ndisplayondesktop=1\r\n" + line);
        auto* box = window.find<QCheckBox>(QStringLiteral("showPictureAgeBox"));
        QCOMPARE(box->text(), QStringLiteral("Show source and time on pictures"));
        QCOMPARE(box->isChecked(), tickedAtStart);
        QCOMPARE(window.core().settings().showPictureAge, tickedAtStart);
        // All sources ticked so the apply is not refused for an empty selection.
        window.find<SortedCheckList>(QStringLiteral("sourceList"))->tickAll(true);
        box->setChecked(ticked);

        window.click(QStringLiteral("applySettingsButton"));

        QCOMPARE(window.core().settings().showPictureAge, ticked);
        if (written.isEmpty()) {
            QVERIFY(!window.iniText().contains(QStringLiteral("Showpictureage"), Qt::CaseInsensitive));
        } else {
            QVERIFY2(window.iniText().contains(written), qPrintable(window.iniText()));
        }
    }

    void selectArchiveDirectory_data()
    {
        // The other two columns are the expected prompt and whether the folder box takes the
        // chosen folder.
        QTest::addColumn<int>("answer"); // 0 cancel, 1 existing folder, 2 missing folder
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("boxChanged");
        QTest::newRow("cancel") << 0 << QStringLiteral("No directory selected.") << false;
        QTest::newRow("existing folder") << 1 << QString() << true;
        QTest::newRow("missing folder") << 2 << QStringLiteral("That directory does not exist.") << false;
    }

    void selectArchiveDirectory()
    {
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, boxChanged);

        StartedWindow window;
        QTemporaryDir archive;
        if (answer == 1) {
            // Answer 0 leaves folderAnswer unset, which the dialog reports as a cancel.
            window.prompts.folderAnswer = archive.path();
        } else if (answer == 2) {
            window.prompts.folderAnswer = archive.path() + QStringLiteral("/gone");
        }
        auto* box = window.find<QLineEdit>(QStringLiteral("archiveFolderEdit"));
        box->setText(QStringLiteral("/before/"));

        window.click(QStringLiteral("selectFolderButton"));

        QCOMPARE(window.prompts.folderTitles,
                 QStringList{
                     QStringLiteral("Please select the directory that you want the pictures archived in")});
        // With the box holding "/before/", the dialog opens at the user's documents folder.
        QCOMPARE(window.prompts.folderStarts,
                 QStringList{QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)});
        QCOMPARE(window.prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});
        // A chosen existing folder is put in the box with a trailing '/'. A cancel or a missing
        // folder leaves "/before/".
        QCOMPARE(box->text(), boxChanged ? archive.path() + QLatin1Char('/') : QStringLiteral("/before/"));
        // Choosing a folder only fills the box; nothing is written until Apply.
        QVERIFY(!QFile::exists(window.dataFolder() + QStringLiteral("Tavelin.ini")));
    }

    // The dialog opens at the folder the pictures go to now.
    void selectArchiveDirectoryStartsAtTheArchive()
    {
        StartedWindow window;
        QTemporaryDir archive;
        window.find<QLineEdit>(QStringLiteral("archiveFolderEdit"))
            ->setText(archive.path() + QLatin1Char('/'));

        window.click(QStringLiteral("selectFolderButton"));

        // The start is the box's text as it stands, trailing '/' included.
        QCOMPARE(window.prompts.folderStarts, QStringList{archive.path() + QLatin1Char('/')});
    }

    void browseArchiveDirectory()
    {
        StartedWindow window;
        QTemporaryDir archive;
        auto* box = window.find<QLineEdit>(QStringLiteral("archiveFolderEdit"));
        box->setText(archive.path() + QStringLiteral("/gone/"));
        window.click(QStringLiteral("browseFolderButton"));
        // A missing folder gets a prompt and nothing is opened.
        QCOMPARE(window.prompts.messages, QStringList{QStringLiteral("Directory does not exist.")});
        QVERIFY(window.shell.opened.isEmpty());

        box->setText(archive.path() + QLatin1Char('/'));
        window.click(QStringLiteral("browseFolderButton"));
        // An existing folder is handed to the shell as typed in the box.
        QCOMPARE(window.shell.opened, QStringList{archive.path() + QLatin1Char('/')});
    }

    void startAtLoginWritesAndRemovesTheSystemsEntry()
    {
        SystemLoginStart loginStart;
        // A real login start entry from the system, so the test checks the entry itself rather
        // than a recorded call.
        StartedWindow window(QByteArray(), &loginStart.autostart());
        window.window().show();
        auto* box = window.find<QCheckBox>(QStringLiteral("startAtLoginBox"));
        QVERIFY(box->isVisible());
        QVERIFY(!box->isChecked());

        box->setChecked(true);
        window.click(QStringLiteral("applySettingsButton"));
        QVERIFY(loginStart.entryExists());
        QVERIFY(loginStart.entryIsValid());
        // The entry runs the quoted native path of this program, followed by --minimized.
        QCOMPARE(loginStart.command(), QLatin1Char('"') +
                                           QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) +
                                           QStringLiteral("\" --minimized"));
        // The box is read again from the system entry when the page shows.
        reopenSourceSelector(window);
        QVERIFY(box->isChecked());

        box->setChecked(false);
        window.click(QStringLiteral("applySettingsButton"));
        QVERIFY(!loginStart.entryExists());

        box->setChecked(true);
        window.click(QStringLiteral("applySettingsButton"));
        // Removed outside the program; the next showing of the page must see that.
        QVERIFY(loginStart.removeByHand());
        reopenSourceSelector(window);
        QVERIFY2(!box->isChecked(), "an entry removed by hand shows unticked");
        QCOMPARE(window.core().logs().errorLines(), QStringList());
    }

    void refusedLoginStartIsLoggedAndApplyGoesOn()
    {
        StartedWindow window("[Tavelin]\r\ndisplayondesktop=1\r\n");
        // Every attempt to write the login start entry fails with this text.
        window.autostart.failure = QStringLiteral("Unable to write the login start entry here: no room");
        window.window().show();
        auto* box = window.find<QCheckBox>(QStringLiteral("startAtLoginBox"));
        box->setChecked(true);
        window.find<QSpinBox>(QStringLiteral("refreshIntervalBox"))->setValue(90);

        window.click(QStringLiteral("applySettingsButton"));

        QCOMPARE(window.core().logs().errorLines().size(), 1);
        // The error line starts with '[' and ends with the failure text as given.
        QVERIFY(window.core().logs().errorLines().first().startsWith(QLatin1Char('[')));
        QVERIFY(window.core().logs().errorLines().first().endsWith(window.autostart.failure));
        // The box shows the entry's state, unticked, rather than the choice made.
        QVERIFY2(!box->isChecked(), "the box shows the entry's real state");
        QVERIFY(window.iniText().contains(QStringLiteral("refresh=90\r\n")));
        QVERIFY(window.core().refreshTimer().isEnabled());
        // The rest of the apply goes on after the failure: the file, the timer and one cycle.
        QCOMPARE(window.cyclesRun(), 1);
    }

    void startAtLoginIsAppliedAlsoWithNoSourceTicked()
    {
        StartedWindow window;
        window.window().show();
        window.find<SortedCheckList>(QStringLiteral("sourceList"))->tickAll(false);
        window.find<QCheckBox>(QStringLiteral("startAtLoginBox"))->setChecked(true);

        window.click(QStringLiteral("applySettingsButton"));

        QCOMPARE(window.prompts.messages, QStringList{QStringLiteral("No source was selected!")});
        // The login start choice is applied even though the missing sources refuse the rest of the
        // apply.
        QVERIFY(window.autostart.enabled);
        QCOMPARE(window.autostart.programPath, QCoreApplication::applicationFilePath());
        QCOMPARE(window.autostart.workingFolder, QDir::currentPath());
    }

    // Each apply changes the settings through the core, which tells the views once they hold.
    void everyApplyTellsTheViews()
    {
        StartedWindow window("[Tavelin]\r\ndisplayondesktop=1\r\n");
        QList<Settings> seen;
        QObject::connect(&window.core(), &AppCore::settingsChanged, &window.window(),
                         [&window, &seen] { seen.append(window.core().settings()); });
        window.find<QSpinBox>(QStringLiteral("refreshIntervalBox"))->setValue(75);
        window.find<QCheckBox>(QStringLiteral("displayInWindowBox"))->setChecked(false);
        window.find<QCheckBox>(QStringLiteral("useProxyBox"))->setChecked(true);
        window.find<QLineEdit>(QStringLiteral("proxyServerEdit"))->setText(QStringLiteral("proxy.local"));
        // The port text keeps its spaces in the file but is read as the number 3128 in memory.
        window.find<QLineEdit>(QStringLiteral("proxyPortEdit"))->setText(QStringLiteral(" 3128 "));
        window.find<QCheckBox>(QStringLiteral("archivePicturesBox"))->setChecked(false);

        window.click(QStringLiteral("applySettingsButton"));
        window.click(QStringLiteral("applyProxyButton"));
        window.click(QStringLiteral("applyArchiveButton"));

        // One change per apply, in click order: settings page, proxy page, archive page.
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen.at(0).refresh, std::chrono::seconds(75));
        QCOMPARE(window.core().refreshTimer().interval(), 75000);
        QCOMPARE(seen.at(1).proxyPort, std::optional<long>(3128));
        QVERIFY(seen.at(1).useProxy);
        QCOMPARE(seen.at(2).archivePictures, OutputSwitch::Off);
        QVERIFY(window.iniText().contains(QStringLiteral("Proxyport= 3128 \r\n")));
    }

    // Closing the viewer switches the window off in memory and on the page, not in the file.
    void closingTheViewerSwitchesTheWindowOff()
    {
        // The viewer output is on at start, so its box is ticked.
        StartedWindow window("[Tavelin]\r\ndisplayinfloatingwindow=1\r\n");
        ViewerWindow& viewer = window.program->viewer();
        QSignalSpy changed(&window.core(), &AppCore::settingsChanged);
        QVERIFY(window.find<QCheckBox>(QStringLiteral("displayInWindowBox"))->isChecked());
        viewer.show();

        QVERIFY(viewer.close());

        QCOMPARE(window.core().settings().displayInWindow, OutputSwitch::Off);
        // Exactly one settingsChanged for the close.
        QCOMPARE(changed.size(), 1);
        QVERIFY(!window.find<QCheckBox>(QStringLiteral("displayInWindowBox"))->isChecked());
        // The file still says on, so the next start shows the viewer again.
        QCOMPARE(window.iniText(), QStringLiteral("[Tavelin]\r\ndisplayinfloatingwindow=1\r\n"));
    }

    // "Keep Each Picture's Proportions" goes to the settings file at once and comes back ticked at
    // the next start; no cycle runs for it.
    void keepEachPicturesProportionsOutlastsARestart()
    {
        StartedWindow window("[Tavelin]\r\ndisplayinfloatingwindow=1\r\n");
        ViewerWindow& viewer = window.program->viewer();
        auto* keepItem = viewer.findChild<QAction*>(QStringLiteral("keepProportionsAction"));
        QVERIFY(keepItem);
        QVERIFY(!keepItem->isChecked());
        const qsizetype cyclesBefore = window.cyclesRun();

        // One trigger ticks the item: the setting turns on and is appended to the file straight
        // away.
        keepItem->trigger();
        QCOMPARE(window.core().settings().viewerKeepsEachPicturesProportions, true);
        QCOMPARE(window.iniText(),
                 QStringLiteral("[Tavelin]\r\ndisplayinfloatingwindow=1\r\nViewerkeepaspect=1\r\n"));
        // No cycle runs for this change.
        QCOMPARE(window.cyclesRun(), cyclesBefore);

        // A second window built from the text the first one wrote stands for the next start.
        StartedWindow restarted(window.iniText().toUtf8());
        ViewerWindow& restartedViewer = restarted.program->viewer();
        auto* restartedItem = restartedViewer.findChild<QAction*>(QStringLiteral("keepProportionsAction"));
        QVERIFY(restartedItem->isChecked());
        QVERIFY(restartedViewer.keepsEachPicturesProportions());

        // Triggering again unticks the item and writes 0 in place of the key's earlier value.
        restartedItem->trigger();
        QCOMPARE(restarted.core().settings().viewerKeepsEachPicturesProportions, false);
        QCOMPARE(restarted.iniText(),
                 QStringLiteral("[Tavelin]\r\ndisplayinfloatingwindow=1\r\nViewerkeepaspect=0\r\n"));
        QVERIFY(restarted.core().logs().errorLines().isEmpty());
    }

    // A settings file that cannot be written: one error line, and the choice holds for this run.
    void keepEachPicturesProportionsNotWritten()
    {
        StartedWindow window("[Tavelin]\r\ndisplayinfloatingwindow=1\r\n");
        ViewerWindow& viewer = window.program->viewer();
        // A folder takes the file's name, so writing the file fails.
        QVERIFY(QFile::remove(window.dataFolder() + QStringLiteral("Tavelin.ini")));
        QVERIFY(QDir().mkdir(window.dataFolder() + QStringLiteral("Tavelin.ini")));

        viewer.findChild<QAction*>(QStringLiteral("keepProportionsAction"))->trigger();

        QCOMPARE(window.core().logs().errorLines().size(), 1);
        QVERIFY(window.core().logs().errorLines().first().contains(QStringLiteral("Unable to write to ")));
        // The viewer and the settings keep the new choice despite the failed write.
        QVERIFY(viewer.keepsEachPicturesProportions());
        QCOMPARE(window.core().settings().viewerKeepsEachPicturesProportions, true);
    }

    void refusedSettingsWriteStopsTheHandler()
    {
        StartedWindow window("[Tavelin]\r\ndisplayondesktop=1\r\n");
        // The settings file can no longer be replaced: a folder has taken its name.
        QVERIFY(QFile::remove(window.dataFolder() + QStringLiteral("Tavelin.ini")));
        // As in the proportions test, every write of the settings file now fails.
        QVERIFY(QDir().mkdir(window.dataFolder() + QStringLiteral("Tavelin.ini")));
        window.find<QCheckBox>(QStringLiteral("archivePicturesBox"))->setChecked(false);

        window.click(QStringLiteral("applyArchiveButton"));

        QCOMPARE(window.core().logs().errorLines().size(), 1);
        QVERIFY(window.core().logs().errorLines().first().contains(QStringLiteral("Unable to write to ")));
        // Unlike a successful archive apply, which leaves the timer running, the failed write
        // leaves it off.
        QVERIFY(!window.core().refreshTimer().isEnabled());
    }
};

int main(int argc, char* argv[])
{
    // Created before the test object, so its widgets have an application to belong to.
    TavelinApplication application(argc, argv);
    tst_SettingsPages test;
    // Runs the slots in declaration order, each _data slot before its test. argc and argv let the
    // command line pick tests.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SettingsPages.moc"
