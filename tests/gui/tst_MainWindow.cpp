/*
 * Exercises the program's main window under Qt Test, from its creation and fade-in, through
 * start-up decisions read from the settings, catalog and selection files, the logs, the status bar
 * and the tray, to the close sequence and its fade-out. Each test builds a MainWindowFixture,
 * which owns the program and a data folder that the test fills with files before create(). The
 * fixture's credentials, prompts, desktop, downloader and sound members are set before create()
 * and read back afterwards. A RecordingPacing made before a sequence runs gives the tests its
 * pauses and an onPause hook, which is how the fade tests sample each opacity step. Tests that
 * need the program to end run the event loop through runUntilTheProgramEnds.
 */
#include "app/AboutPage.h"
#include "app/ActivityPage.h"
#include "app/MainWindow.h"
#include "app/PictureArchivePage.h"
#include "app/ProxySetupPage.h"
#include "app/SortedCheckList.h"
#include "app/SourceSelectorPage.h"
#include "app/TavelinApplication.h"
#include "cycle/RefreshTimer.h"
#include "support/HeldPipe.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingPacing.h"
#include "viewer/TimeLapseWindow.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>
#include <stdexcept>

namespace {

// A window that counts how often it was asked to close.
class CountingWindow : public QWidget
{
public:
    explicit CountingWindow(const QString& name) { setObjectName(name); }
    // Counts the close events received. The close tests expect exactly 1 for each registered
    // window, so a second close or a missed one shows up here.
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        // Passing the event on keeps the base behaviour, so the close is accepted as usual and
        // only the count is added.
        QWidget::closeEvent(event);
    }
};

// Finds a tray menu entry by object name among the menu's children. A missing entry stops the
// whole run with qFatal instead of returning null, so callers call trigger() on the result without
// a check.
QAction* trayAction(const MainWindowFixture& fixture, const QString& name)
{
    auto* action = fixture.program->tray().menu().findChild<QAction*>(name);
    if (!action) {
        qFatal("no tray menu item named %s", qPrintable(name));
    }
    return action;
}

// Turns sampled opacities into whole 0 to 255 alpha steps so that fades compare exactly. For
// example, an opacity of 0.0392 gives qRound(9.996) = 10.
QList<int> alphaSteps(const QList<qreal>& opacities)
{
    QList<int> steps;
    for (const qreal opacity : opacities) {
        steps.append(qRound(opacity * 255));
    }
    return steps;
}

// Runs the event loop as the program does, until something ends it: the close sequence with 0, or a
// generous limit with 1.
int runUntilTheProgramEnds()
{
    // Keeps exec() running when windows close, so only QCoreApplication::exit ends the loop: the
    // program's close sequence with 0, or the limit below with 1.
    QApplication::setQuitOnLastWindowClosed(false);
    // Restores Qt's default on every return path, so the tests that run later get the usual quit
    // behaviour.
    const auto restore = qScopeGuard([] { QApplication::setQuitOnLastWindowClosed(true); });
    QTimer limit;
    limit.setSingleShot(true);
    // A hung close sequence makes exec() return 1 after 60000 ms. This fails the caller's
    // comparison with 0 instead of blocking the run.
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    limit.start(60000);
    return QApplication::exec();
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies rows for the slot of the same
// name without the suffix, and QtTest runs that slot once per row.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameAtCreation()
    {
        MainWindowFixture fixture;
        // create() alone builds the window without running the creation sequence, so this test
        // sees the window's state before start-up.
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        QCOMPARE(mainWindow.objectName(), QStringLiteral("mainWindow"));
        QCOMPARE(mainWindow.windowTitle(), QStringLiteral("Tavelin "));
        // The layouts size the window for the desktop's font; the user cannot resize it.
        QCOMPARE(mainWindow.layout()->sizeConstraint(), QLayout::SetFixedSize);
        QCOMPARE(mainWindow.menuBar()->actions().size(), 3);
        QCOMPARE(mainWindow.menuBar()->actions().at(0)->text(), QStringLiteral("&Help"));
        QCOMPARE(mainWindow.menuBar()->actions().at(1)->text(), QStringLiteral("&Credits"));
        QCOMPARE(mainWindow.menuBar()->actions().at(2)->text(), QStringLiteral("&Time-lapse\u2026"));
        // There is no maximise button, in keeping with the fixed size above.
        QVERIFY(!(mainWindow.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Before the creation sequence the window is disabled and fully transparent, so the
        // fade-in starts from opacity 0.
        QVERIFY(!mainWindow.isEnabled());
        QCOMPARE(mainWindow.windowOpacity(), 0.0);
        // The refresh timer already has a 60000 ms interval but stays off until start-up decides.
        QVERIFY(!fixture.core().refreshTimer().isEnabled());
        QCOMPARE(fixture.core().refreshTimer().interval(), 60000);

        // The tab captions in order. Index 0, the source selector, is the page in front after
        // creation.
        const QStringList captions = {QStringLiteral("Tavelin Source Selector"),
                                      QStringLiteral("Tavelin List Editor"),
                                      QStringLiteral("Picture Archive"),
                                      QStringLiteral("Proxy Setup"),
                                      QStringLiteral("Activity"),
                                      QStringLiteral("About"),
                                      QStringLiteral("Customers")};
        auto* pages = mainWindow.findChild<QTabWidget*>(QStringLiteral("pages"));
        QVERIFY(pages);
        QCOMPARE(pages->count(), captions.size());
        for (int page = 0; page < captions.size(); ++page) {
            QCOMPARE(pages->tabText(page), captions.at(page));
        }
        QCOMPARE(pages->currentIndex(), 0);

        auto* panel = mainWindow.findChild<QLabel*>(QStringLiteral("statusPanel"));
        QVERIFY(panel);
        QCOMPARE(panel->text(), QStringLiteral("Note: This program requires Active Desktop."));
        // The status panel's background, read from its palette's Window role, is pure yellow.
        QCOMPARE(panel->palette().color(QPalette::Window), QColor(255, 255, 0));
    }

    void creationFadesInThroughThePacing()
    {
        MainWindowFixture fixture;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        // The pacing is made before the sequence runs, so every fade pause is recorded and
        // sampled.
        RecordingPacing pacing;
        QList<qreal> opacities;
        pacing.onPause = [&] { opacities.append(mainWindow.windowOpacity()); };
        fixture.runCreationSequence();

        QList<int> expected;
        // The expected steps are 0, 10, ..., 250: 26 values, each with a 50 ms pause. The window
        // then ends at opacity 1.0, not at 250/255.
        for (int alpha = 0; alpha <= 250; alpha += 10) {
            expected.append(alpha);
        }
        QCOMPARE(alphaSteps(opacities), expected);
        QCOMPARE(pacing.pauses, QList<int>(26, 50));
        QCOMPARE(mainWindow.windowOpacity(), 1.0);
        QCOMPARE(fixture.find<QLabel>(QStringLiteral("versionLabel"))->text(),
                 QStringLiteral("Version: 1.0.0.52"));
        // Start-up reads settings but does not create the settings file when there was none.
        QVERIFY(!QFile::exists(fixture.dataFolder() + QStringLiteral("Tavelin.ini")));
    }

    // Start-up reads the catalog off the user interface's thread: while the file's bytes are held
    // back, the window answers a timer and the lists are still empty; then the check list shows the
    // catalog with the stored tick restored, and the editor, once its page is shown, the catalog in
    // its own look.
    void startUpReadsTheCatalogWhileTheWindowAnswers()
    {
        // HeldPipe needs named pipes; the macro skips the test where the platform lacks them.
        SKIP_WITHOUT_NAMED_PIPES();
        MainWindowFixture fixture;
        // The selection file is written before create() so start-up can restore the stored tick.
        fixture.write(QStringLiteral("Tavelin.sel"), "Cam ~u1,;}\r\n");
        // The catalog is a pipe whose bytes are held back until release(), so the test can look at
        // the window while the read is still pending.
        HeldPipe catalog(fixture.dataFolder() + QStringLiteral("Tavelin.src"), "Radar ~u2\r\nCam ~u1\r\n");
        fixture.create();
        RecordingPacing pacing;
        const auto* list = fixture.find<SortedCheckList>(QStringLiteral("sourceList"));
        const auto* editor = fixture.find<QPlainTextEdit>(QStringLiteral("sourceEditor"));
        // The editor's default font, wrap mode and margin are captured before loading, to show
        // later that filling the editor leaves its look unchanged.
        const QFont font = editor->document()->defaultFont();
        const QTextOption::WrapMode wrap = editor->document()->defaultTextOption().wrapMode();
        const qreal margin = editor->document()->documentMargin();
        bool ended = false;
        // The callback records when the creation sequence has finished.
        fixture.program->runCreationSequence(Program::WindowStart::Shown, [&ended] { ended = true; });

        // Waits up to 30 s for the reader to open the pipe, which shows the read has begun.
        QTRY_VERIFY_WITH_TIMEOUT(catalog.isOpened(), 30000);
        bool answered = false;
        // A zero-delay timer on the window fires only if the user interface's event loop is free,
        // so it shows that the pending read is not blocking that thread.
        QTimer::singleShot(0, &fixture.window(), [&answered] { answered = true; });
        QTRY_VERIFY(answered);
        // While the bytes are held, nothing has reached the list and the sequence has not ended.
        QCOMPARE(list->count(), 0);
        QVERIFY(!ended);

        catalog.release();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
        // The check list sorts its entries. The file lists Radar first, the list shows Cam first,
        // and the restored tick follows its entry to index 0.
        QCOMPARE(list->entries(), (QStringList{"Cam ~u1", "Radar ~u2"}));
        QCOMPARE(list->ticks(), (QList<bool>{true, false}));
        QCOMPARE(fixture.core().state().selectedSources, QStringList{QStringLiteral("Cam ~u1")});
        fixture.window().show();
        fixture.find<QTabWidget>(QStringLiteral("pages"))->setCurrentIndex(1);
        // The editor keeps the file's own order, with CR LF ends turned into newlines and no
        // trailing empty line. It fills only after its page, index 1, is brought to the front.
        QTRY_COMPARE_WITH_TIMEOUT(editor->toPlainText(), QStringLiteral("Radar ~u2\nCam ~u1"), 30000);
        QCOMPARE(editor->document()->defaultFont(), font);
        QCOMPARE(editor->document()->defaultTextOption().wrapMode(), wrap);
        QCOMPARE(editor->document()->documentMargin(), margin);
        // Loading is not an undoable edit, so right after start-up the user has nothing to undo.
        QVERIFY(!editor->document()->isUndoAvailable());
        QCOMPARE(fixture.core().logs().errorLines(), QStringList());
    }

    // A catalog that cannot be read ends the start-up's creation with its reason in the error log and
    // empty lists, as before it was read on a worker thread.
    void startUpWithAnUnreadableCatalog()
    {
        MainWindowFixture fixture;
        // A directory with the catalog's name cannot be read as a file, which makes the catalog
        // read fail.
        QVERIFY(QDir(fixture.dataFolder()).mkdir(QStringLiteral("Tavelin.src")));
        fixture.create();
        RecordingPacing pacing;
        fixture.runCreationSequence();

        QCOMPARE(fixture.find<SortedCheckList>(QStringLiteral("sourceList"))->count(), 0);
        QCOMPARE(fixture.find<QPlainTextEdit>(QStringLiteral("sourceEditor"))->toPlainText(), QString());
        const QStringList errors = fixture.core().logs().errorLines();
        // Exactly one error line, and it names the file that failed.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.constFirst().contains(QStringLiteral("Tavelin.src")),
                 qPrintable(errors.constFirst()));
    }

    void startUpDecisions_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("timerOn");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("status");
        // Ticks and enabled states: displayOnDesktopBox, fullScreenOnDesktopBox enabled,
        // fullScreenOnDesktopBox, displayInWindowBox, archivePicturesBox, archiveFolderEdit enabled.
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("statusBar");

        const QString none = QStringLiteral("No display or archiving selected");
        const QString note = QStringLiteral("Note: This program requires Active Desktop.");
        // With no settings file the timer stays off at its 60000 ms interval. Only the full-screen
        // box is enabled, so the six digits read 001000.
        QTest::newRow("no file") << QByteArray() << false << 60000 << none << QStringLiteral("001000")
                                 << QString();
        // Refresh counts seconds, so 120 gives 120000 ms. Ticking desktop display also enables the
        // full-screen box, so the first two digits are 1.
        QTest::newRow("desktop on, Refresh 120")
            << QByteArray("[Tavelin]\r\nRefresh=120\r\ndisplayondesktop=1\r\n") << true << 120000 << note
            << QStringLiteral("111000") << QString();
        // Lower-case section and key names, and spaces around the value, still read as
        // Refresh=120.
        QTest::newRow("refresh written lower-case")
            << QByteArray("[tavelin]\r\nrefresh = 120 \r\ndisplayinfloatingwindow=1\r\n") << true << 120000
            << note << QStringLiteral("001100") << QString();
        // A settings file without Refresh leaves the interval at 300000 ms. Archiving ticks its
        // box, enables the folder edit and puts the folder into the status bar.
        QTest::newRow("archive on")
            << QByteArray("[Tavelin]\r\nPicturearchive=1\r\nArchivePath=/pictures/\r\nImageexpand=0\r\n")
            << true << 300000 << note << QStringLiteral("000011")
            << QStringLiteral("Pictures are being archived to: /pictures/");
        // For the desktop key a non-numeric value still ticks the box, unlike the archive and
        // window keys in the rows below.
        QTest::newRow("odd desktop value counts as on")
            << QByteArray("[Tavelin]\r\ndisplayondesktop=yes\r\n") << true << 300000 << note
            << QStringLiteral("111000") << QString();
        // Picturearchive=2 leaves the archive box unticked, yet the folder edit is enabled, so the
        // last digit is 1.
        QTest::newRow("odd archive value: unticked, box enabled, timer on")
            << QByteArray("[Tavelin]\r\nPicturearchive=2\r\n") << true << 300000 << note
            << QStringLiteral("001001") << QString();
        QTest::newRow("odd window value: unticked, timer on")
            << QByteArray("[Tavelin]\r\ndisplayinfloatingwindow=on\r\n") << true << 300000 << note
            << QStringLiteral("001000") << QString();
    }

    void startUpDecisions()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, timerOn);
        QFETCH(int, interval);
        QFETCH(QString, status);
        QFETCH(QString, boxes);
        QFETCH(QString, statusBar);

        MainWindowFixture fixture;
        // An empty row means no settings file at all, not an empty file.
        if (!ini.isEmpty()) {
            fixture.write(QStringLiteral("Tavelin.ini"), ini);
        }
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        RecordingPacing pacing;
        fixture.runCreationSequence();

        QCOMPARE(fixture.core().refreshTimer().isEnabled(), timerOn);
        QCOMPARE(fixture.core().refreshTimer().interval(), interval);
        QCOMPARE(fixture.core().logs().statusText(), status);
        const auto box = [&fixture](const char* name) {
            return fixture.find<QCheckBox>(QLatin1String(name));
        };
        // Packs the four ticks and two enabled states into one digit string, in the order given in
        // the data function; for example, 111000. isEnabledTo(&mainWindow) looks only at the
        // widgets up to the main window, so the window's own disabled state does not turn every
        // enabled digit into 0.
        const QString actual =
            QString::number(box("displayOnDesktopBox")->isChecked()) +
            QString::number(box("fullScreenOnDesktopBox")->isEnabledTo(&mainWindow)) +
            QString::number(box("fullScreenOnDesktopBox")->isChecked()) +
            QString::number(box("displayInWindowBox")->isChecked()) +
            QString::number(box("archivePicturesBox")->isChecked()) +
            QString::number(
                fixture.find<QLineEdit>(QStringLiteral("archiveFolderEdit"))->isEnabledTo(&mainWindow));
        QCOMPARE(actual, boxes);
        QCOMPARE(fixture.shownStatusBarText(), statusBar);
        QCOMPARE(fixture.core().logs().errorLines(), QStringList());
    }

    void proxyStartState_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("inMemoryServer");
        QTest::addColumn<QString>("inMemoryPassword");

        // The stored password comes from the credentials set to secret below; the settings file
        // carries only the server.
        QTest::newRow("proxy used") << QByteArray("[Tavelin]\r\nUseproxy=1\r\nProxyserver=proxy.local\r\n")
                                    << true << QStringLiteral("proxy.local") << QStringLiteral("secret");
        // With Useproxy=0 the settings in memory hold an empty server and password, and the edits
        // are disabled.
        QTest::newRow("proxy off keeps the boxes, blanks memory")
            << QByteArray("[Tavelin]\r\nUseproxy=0\r\nProxyserver=proxy.local\r\n") << false << QString()
            << QString();
        // Only 1 turns the proxy on; the value true counts as off.
        QTest::newRow("odd Useproxy is off")
            << QByteArray("[Tavelin]\r\nUseproxy=true\r\nProxyserver=proxy.local\r\n") << false << QString()
            << QString();
        // A proxy that is used with no server still has its password read from the store.
        QTest::newRow("used with an empty server")
            << QByteArray("[Tavelin]\r\nUseproxy=1\r\n") << true << QString() << QStringLiteral("secret");
    }

    void proxyStartState()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, ticked);
        QFETCH(QString, inMemoryServer);
        QFETCH(QString, inMemoryPassword);

        MainWindowFixture fixture;
        fixture.write(QStringLiteral("Tavelin.ini"), ini);
        // The credential store reports a saved password, and its reads counter shows whether
        // start-up asked for it.
        fixture.credentials.hasPassword = true;
        fixture.credentials.password = QStringLiteral("secret");
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        RecordingPacing pacing;
        fixture.runCreationSequence();

        QCOMPARE(fixture.find<QCheckBox>(QStringLiteral("useProxyBox"))->isChecked(), ticked);
        // All four proxy edits are enabled exactly when the box is ticked.
        for (const char* name : {"proxyServerEdit", "proxyUserEdit", "proxyPasswordEdit", "proxyPortEdit"}) {
            QCOMPARE(fixture.find<QLineEdit>(QLatin1String(name))->isEnabledTo(&mainWindow), ticked);
        }
        const QLineEdit* passwordEdit = fixture.find<QLineEdit>(QStringLiteral("proxyPasswordEdit"));
        QCOMPARE(fixture.core().settings().useProxy, ticked);
        QCOMPARE(fixture.core().settings().proxyServer, inMemoryServer);
        QCOMPARE(fixture.core().settings().proxyPassword, inMemoryPassword);
        // The boxes show what is stored, whether the proxy is used or not; the password stays masked.
        // The store is read only for a proxy in use.
        QCOMPARE(passwordEdit->text(), ticked ? QStringLiteral("secret") : QString());
        QCOMPARE(fixture.credentials.reads, ticked ? 1 : 0);
        QCOMPARE(passwordEdit->echoMode(), QLineEdit::Password);
        // The raw bytes of the settings file must not contain the password.
        QFile settingsFile(fixture.dataFolder() + QStringLiteral("Tavelin.ini"));
        QVERIFY(settingsFile.open(QIODevice::ReadOnly));
        QVERIFY(!settingsFile.readAll().contains("secret"));
    }

    void unreachableCredentialStoreIsLoggedNotFatal_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("errorLines");
        // One error line when the proxy is used, because the store is asked only then.
        QTest::newRow("proxy used") << QByteArray("[Tavelin]\r\ndisplayondesktop=1\r\nUseproxy=1\r\n") << 1;
        QTest::newRow("proxy off: the store is not asked")
            << QByteArray("[Tavelin]\r\ndisplayondesktop=1\r\n") << 0;
    }

    void unreachableCredentialStoreIsLoggedNotFatal()
    {
        QFETCH(QByteArray, ini);
        QFETCH(int, errorLines);
        MainWindowFixture fixture;
        fixture.write(QStringLiteral("Tavelin.ini"), ini);
        // The credential store cannot be reached.
        fixture.credentials.available = false;
        fixture.create();
        RecordingPacing pacing;
        fixture.runCreationSequence();
        // Start-up still goes on to start the refresh timer.
        QVERIFY(fixture.core().refreshTimer().isEnabled());
        QCOMPARE(fixture.core().logs().errorLines().size(), errorLines);
        for (const QString& line : fixture.core().logs().errorLines()) {
            QVERIFY(line.contains(QStringLiteral("credential store")));
        }
    }

    void badRefreshStopsCreationAtThatStep()
    {
        MainWindowFixture fixture;
        // Refresh=abc is not a number. The desktop key after it would tick its box if the later
        // steps ran.
        fixture.write(QStringLiteral("Tavelin.ini"), "[Tavelin]\r\nRefresh=abc\r\ndisplayondesktop=1\r\n");
        fixture.create();
        RecordingPacing pacing;
        fixture.runCreationSequence();
        QVERIFY(!fixture.core().refreshTimer().isEnabled());
        QCOMPARE(fixture.core().logs().errorLines().size(), 1);
        // The error line starts with a bracketed prefix and names the bad value.
        QVERIFY(fixture.core().logs().errorLines().first().startsWith(QLatin1Char('[')));
        QVERIFY(fixture.core().logs().errorLines().first().contains(QStringLiteral("abc")));
        // Later steps did not run: the desktop box keeps its design state.
        QVERIFY(!fixture.find<QCheckBox>(QStringLiteral("displayOnDesktopBox"))->isChecked());
    }

    void exceptionsFromHandlersReachTheErrorLog()
    {
        MainWindowFixture fixture;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        RecordingPacing pacing;
        fixture.runCreationSequence();
        // The exception is thrown from a queued call on the window's thread. The test expects it
        // to become one error line rather than end the program.
        QTimer::singleShot(0, &mainWindow, [] { throw std::runtime_error("stray failure"); });
        QTRY_COMPARE(fixture.core().logs().errorLines().size(), 1);
        const QString line = fixture.core().logs().errorLines().first();
        QVERIFY(line.startsWith(QLatin1Char('[')));
        // The message follows the closing bracket and a single space.
        QVERIFY(line.endsWith(QStringLiteral("] stray failure")));
        auto* errorLog = mainWindow.findChild<QPlainTextEdit*>(QStringLiteral("errorLog"));
        QVERIFY(errorLog);
        // The error log widget shows that single line and nothing else.
        QCOMPARE(errorLog->toPlainText(), line);
    }

    // A line wider than the log wraps, so it is read without scrolling sideways, and the view keeps
    // the time stamp that opens it in sight.
    // Ctrl+Tab and the page's keys work from the start, without a click first.
    void keyboardStartsOnTheFirstControl()
    {
        MainWindowFixture fixture;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        RecordingPacing pacing;
        fixture.runCreationSequence();
        mainWindow.show();
        mainWindow.activateWindow();
        // Focus only goes to an active window, so the test waits for activation first.
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        // Start-up lets the window take input once its first cycle has run.
        mainWindow.setEnabled(true);

        auto* pages = fixture.find<QTabWidget>(QStringLiteral("pages"));
        // Waits until some widget has focus, then checks that the widget lies on the page in
        // front.
        QTRY_VERIFY(mainWindow.focusWidget() != nullptr);
        QVERIFY2(pages->currentWidget()->isAncestorOf(mainWindow.focusWidget()),
                 qPrintable(mainWindow.focusWidget()->objectName()));
        // Ctrl+Tab sent to that widget moves to page 1, showing that the keys work without a click
        // first.
        QTest::keyClick(mainWindow.focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 1);
    }

    void logsWrapLongLines()
    {
        MainWindowFixture fixture;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        mainWindow.show();
        // The window must be exposed, so the logs have a real width to wrap against.
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        // The lines arrive while another page is in front, as they do while the user works.
        const QString longLine = QStringLiteral("[12:00:00 01/01/2026] ") + QString(400, QLatin1Char('x'));
        fixture.program->logs().addErrorLine(longLine);
        fixture.program->logs().addActivityLine(longLine);
        // Brings page 4, Activity, to the front only after the lines have arrived.
        fixture.find<QTabWidget>(QStringLiteral("pages"))->setCurrentIndex(4);
        for (const char* name : {"errorLog", "activityLog"}) {
            auto* log = fixture.find<QPlainTextEdit>(QLatin1String(name));
            // More than one laid-out line in the last block means the text wrapped.
            QTRY_VERIFY(log->document()->lastBlock().layout()->lineCount() > 1);
            // A horizontal range of 0 leaves nothing to scroll sideways.
            QCOMPARE(log->horizontalScrollBar()->maximum(), 0);
            // The cursor sits at the start of the last block, which keeps the line's bracketed
            // prefix in view.
            QCOMPARE(log->textCursor().position(), log->document()->lastBlock().position());
        }
    }

    // A screen reader learns of a change in a log after it happened and asks for the text where it
    // was; by then the activity log may have been emptied for the next cycle.
    void screenReaderAsksWhereALogNoLongerReaches()
    {
        MainWindowFixture fixture;
        fixture.create();
        Logs& logs = fixture.program->logs();
        auto* activityLog = fixture.find<QPlainTextEdit>(QStringLiteral("activityLog"));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(activityLog);
        QVERIFY(accessible);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Activity Log"));
        const QString first = QStringLiteral("OutPut-File: /home/user/Documents/wallpaper.JPG");
        const QString second = QStringLiteral("Requesting-URL-Source: http://127.0.0.1/radar.jpg");
        logs.addActivityLine(first);
        logs.addActivityLine(second);
        // Lines are joined by one newline with none at the end, so the count is first + 1 +
        // second.
        QCOMPARE(text->characterCount(), int(first.size() + 1 + second.size()));
        QCOMPARE(text->text(0, text->characterCount()), first + QLatin1Char('\n') + second);
        // The offset where the second line starts. Once the log holds only Short (5 characters),
        // this offset lies past the end.
        const int secondStart = int(first.size() + 1);
        QCOMPARE(text->text(secondStart, text->characterCount()), second);

        // Any out of range warning during the calls below fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("out of range")));
        logs.clearActivityLog();
        logs.addActivityLine(QStringLiteral("Short"));
        // Asking for text past the end yields an empty string.
        QCOMPARE(text->text(secondStart, secondStart + 20), QString());
        int start = -1;
        int end = -1;
        QCOMPARE(text->textAtOffset(secondStart, QAccessible::LineBoundary, &start, &end), QString());
        text->characterRect(secondStart + 20);
        text->attributes(secondStart, &start, &end);
        // The attribute run is clamped to the end of the text, 5.
        QCOMPARE(start, 5);
        text->setSelection(0, secondStart, secondStart + 20);
        text->setCursorPosition(secondStart + 20);
        // The cursor goes to the end, 5, not to the requested offset.
        QCOMPARE(text->cursorPosition(), 5);
        text->scrollToSubstring(secondStart, secondStart + 20);
        // None of the out-of-range requests changed the text.
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("Short"));
    }

    // Hovering the menu bar or a menu sends status tips, which show as the status bar's message;
    // the archive text stays in sight through them and after them.
    void archiveStatusOutlastsStatusTips_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::newRow("menu item without a tip") << QString();
        QTest::newRow("item with a tip") << QStringLiteral("Opens the help");
    }

    void archiveStatusOutlastsStatusTips()
    {
        QFETCH(QString, tip);
        MainWindowFixture fixture;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        const QString archiving = QStringLiteral("Pictures are being archived to: /pictures/");
        // The archive status is what the status bar shows.
        fixture.program->logs().setArchiveStatus(archiving);
        QCOMPARE(fixture.shownStatusBarText(), archiving);

        // A status tip event is what hovering sends; one with an empty tip is what leaving sends.
        QStatusTipEvent hovered(tip);
        QCoreApplication::sendEvent(mainWindow.menuBar(), &hovered);
        // While a tip is up, the archive text must still be part of what the bar shows.
        QVERIFY2(fixture.shownStatusBarText().contains(archiving), qPrintable(fixture.shownStatusBarText()));
        QStatusTipEvent left{QString()};
        QCoreApplication::sendEvent(mainWindow.menuBar(), &left);
        QCOMPARE(fixture.shownStatusBarText(), archiving);

        // Clearing the archive status empties the bar.
        fixture.program->logs().setArchiveStatus(QString());
        QCOMPARE(fixture.shownStatusBarText(), QString());
    }

    void errorLogWidgetKeepsTheCap()
    {
        MainWindowFixture fixture;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        // 3602 lines go into the error log.
        for (int line = 1; line <= 3602; ++line) {
            fixture.program->logs().addErrorLine(QString::number(line));
        }
        auto* errorLog = mainWindow.findChild<QPlainTextEdit*>(QStringLiteral("errorLog"));
        // The widget keeps 3601 blocks: the oldest line, 1, is dropped, so 2 comes first and 3602
        // last.
        QCOMPARE(errorLog->document()->blockCount(), 3601);
        QCOMPARE(errorLog->document()->firstBlock().text(), QStringLiteral("2"));
        QCOMPARE(errorLog->document()->lastBlock().text(), QStringLiteral("3602"));
    }

    void closeSequence_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QString>("unavailable");
        QTest::addColumn<QString>("noService");
        QTest::addColumn<QStringList>("desktopCalls");
        QTest::addColumn<int>("errorLines");
        QTest::addColumn<bool>("asked");

        // The desktop calls that clearing the wallpaper makes, in order; setWallpaper gets an
        // empty argument.
        const QStringList clear = {QStringLiteral("create"), QStringLiteral("setWallpaper:"),
                                   QStringLiteral("applyChanges"), QStringLiteral("release")};
        // Answering No leaves the desktop untouched.
        QTest::newRow("No leaves the wallpaper")
            << false << QString() << QString() << QStringList() << 0 << true;
        QTest::newRow("Yes clears it") << true << QString() << QString() << clear << 0 << true;
        // When the desktop cannot be reached, only create is called, the failure becomes one error
        // line, and the close goes on.
        QTest::newRow("clearing fails, the close goes on")
            << true << QStringLiteral("no desktop") << QString() << QStringList{QStringLiteral("create")} << 1
            << true;
        // There is no wallpaper of the program's to clear, so there is nothing to ask.
        QTest::newRow("no wallpaper service, no question")
            << true << QString() << QStringLiteral("Weston lets no program set its wallpaper")
            << QStringList() << 0 << false;
    }

    void closeSequence()
    {
        QFETCH(bool, answerYes);
        QFETCH(QString, unavailable);
        QFETCH(QString, noService);
        QFETCH(QStringList, desktopCalls);
        QFETCH(int, errorLines);
        QFETCH(bool, asked);

        MainWindowFixture fixture;
        // The prompts answer the clear question with the row's answer.
        fixture.prompts.confirmAnswer = answerYes;
        fixture.desktop.unavailable = unavailable;
        fixture.desktop.noService = noService;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        RecordingPacing pacing;
        fixture.runCreationSequence();
        // Enabled as start-up would leave it, so the close sequence starts from a working window.
        mainWindow.setEnabled(true);
        CountingWindow splash(QStringLiteral("splashScreen"));
        CountingWindow viewer(QStringLiteral("viewerWindow"));
        CountingWindow credits(QStringLiteral("creditsWindow"));
        // The main window is registered among the others. Each counting window is expected to get
        // exactly one close.
        mainWindow.registerWindows({&splash, &mainWindow, &viewer, &credits});
        // Resumes the timer so the test can see the close sequence stop it.
        fixture.core().resumeTimer();

        QStringList captionsSeen;
        QList<qreal> opacities;
        // Drops the fade-in's pauses so that only the fade-out's pauses are counted.
        pacing.pauses.clear();
        pacing.onPause = [&] {
            captionsSeen.append(mainWindow.windowTitle());
            opacities.append(mainWindow.windowOpacity());
        };
        // The close is queued so that it runs inside the event loop started below.
        QTimer::singleShot(0, &mainWindow, [&mainWindow] { mainWindow.close(); });
        // 0 means the close sequence ended the loop, not the 60000 ms limit.
        QCOMPARE(runUntilTheProgramEnds(), 0);

        QCOMPARE(fixture.prompts.questions,
                 asked ? QStringList{QStringLiteral(
                             "Do you wish to clear your desktop image before closing Tavelin?")}
                       : QStringList());
        QCOMPARE(fixture.desktop.calls, desktopCalls);
        QCOMPARE(fixture.core().logs().errorLines().size(), errorLines);
        QVERIFY(!fixture.core().refreshTimer().isEnabled());
        QVERIFY(!mainWindow.isEnabled());
        QCOMPARE(splash.closes, 1);
        QCOMPARE(viewer.closes, 1);
        QCOMPARE(credits.closes, 1);
        QVERIFY(!captionsSeen.isEmpty());
        // The caption has already changed by the first fade pause.
        QCOMPARE(captionsSeen.first(), QStringLiteral("Closing.. Please Wait...."));

        QList<int> expected;
        // The fade-out steps are 255, 245, ..., 5: 26 values, because the next step, -5, is below
        // the limit of 1.
        for (int alpha = 255; alpha > 1; alpha -= 10) {
            expected.append(alpha);
        }
        QCOMPARE(expected.size(), 26);
        QCOMPARE(alphaSteps(opacities), expected);
        QCOMPARE(pacing.pauses, QList<int>(26, 50));
    }

    // Every way to close stays at hand while the question is up and while the window fades out:
    // the window manager's button and the tray's Exit, again and again. The program ends once.
    void closeRequestsWhileClosingEndTheProgramOnce()
    {
        MainWindowFixture fixture;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        RecordingPacing pacing;
        fixture.runCreationSequence();
        mainWindow.setEnabled(true);
        CountingWindow viewer(QStringLiteral("viewerWindow"));
        mainWindow.registerWindows({&mainWindow, &viewer});
        QAction* exit = trayAction(fixture, QStringLiteral("exitAction"));
        // Runs while the clear question is up, sending both a window manager close and a tray
        // Exit.
        fixture.prompts.whileAsking = [&] {
            mainWindow.close();
            exit->trigger();
        };
        QList<qreal> opacities;
        pacing.pauses.clear();
        pacing.onPause = [&] {
            opacities.append(mainWindow.windowOpacity());
            // At the third fade step, both requests are queued again, so they arrive in the middle
            // of the fade.
            if (opacities.size() == 3) {
                QMetaObject::invokeMethod(&mainWindow, &QWidget::close, Qt::QueuedConnection);
                QMetaObject::invokeMethod(exit, &QAction::trigger, Qt::QueuedConnection);
            }
        };
        // Counts how often the close sequence reports that it has finished.
        QSignalSpy finished(&mainWindow, &MainWindow::closeSequenceFinished);
        QTimer::singleShot(0, &mainWindow, [&mainWindow] { mainWindow.close(); });
        QCOMPARE(runUntilTheProgramEnds(), 0);

        // Despite the repeated requests there is one question, one close for the viewer, an
        // unbroken fade and one finished signal.
        QCOMPARE(fixture.prompts.questions.size(), 1);
        QCOMPARE(viewer.closes, 1);
        QList<int> expected;
        for (int alpha = 255; alpha > 1; alpha -= 10) {
            expected.append(alpha);
        }
        QCOMPARE(alphaSteps(opacities), expected);
        QCOMPARE(finished.size(), 1);
    }

    // The tray icon answers from the start, so Exit may come while the window still fades in. The
    // close sequence then has the window to itself, and start-up goes no further: no timer runs, the
    // window stays disabled and faded out, and the program ends.
    void exitWhileTheWindowFadesInEndsStartUp()
    {
        MainWindowFixture fixture;
        // Desktop display is on, so a start-up that went further would have a reason to start the
        // timer.
        fixture.write(QStringLiteral("Tavelin.ini"), "[Tavelin]\r\ndisplayondesktop=1\r\n");
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        RecordingPacing pacing;
        QAction* exit = trayAction(fixture, QStringLiteral("exitAction"));
        QList<qreal> opacities;
        pacing.onPause = [&] {
            opacities.append(mainWindow.windowOpacity());
            // Exit is queued at the fifth fade-in step, alpha 40, so it lands in the middle of the
            // fade.
            if (opacities.size() == 5) {
                QMetaObject::invokeMethod(exit, &QAction::trigger, Qt::QueuedConnection);
            }
        };
        bool startUpWentOn = false;
        // The callback runs only if start-up goes on past the fade.
        fixture.program->runCreationSequence(Program::WindowStart::Shown,
                                             [&startUpWentOn] { startUpWentOn = true; });
        QCOMPARE(runUntilTheProgramEnds(), 0);

        // The fade-in stops at 40, and the fade-out starts again from full 255, not from 40.
        QList<int> expected = {0, 10, 20, 30, 40};
        for (int alpha = 255; alpha > 1; alpha -= 10) {
            expected.append(alpha);
        }
        QCOMPARE(alphaSteps(opacities), expected);
        // The window ends at the last step's alpha of 5, not at 0.
        QCOMPARE(qRound(mainWindow.windowOpacity() * 255), 5);
        QCOMPARE(fixture.prompts.questions.size(), 1);
        QVERIFY(!fixture.core().refreshTimer().isEnabled());
        QVERIFY(!mainWindow.isEnabled());
        QVERIFY(!startUpWentOn);
    }

    void trayMenuInOrder()
    {
        MainWindowFixture fixture;
        fixture.create();
        QStringList items;
        // Separators become -, other items become objectName=text, so the order and the names are
        // checked together.
        for (const QAction* action : fixture.program->tray().menu().actions()) {
            items.append(action->isSeparator() ? QStringLiteral("-")
                                               : action->objectName() + QLatin1Char('=') + action->text());
        }
        QCOMPARE(
            items,
            QStringList({QStringLiteral("showAction=&Show Tavelin"), QStringLiteral("-"),
                         QStringLiteral("sendToTrayAction=Send Tavelin to &Task Tray"), QStringLiteral("-"),
                         QStringLiteral("trayVisitWebSiteAction=&Visit http://www.tavelin.org"),
                         QStringLiteral("-"), QStringLiteral("exitAction=&Exit"), QStringLiteral("-"),
                         QStringLiteral("quickSnapAction=&Quick Snap"), QStringLiteral("-"),
                         QStringLiteral("trayTimeLapseAction=Time-&lapse\u2026")}));
        QCOMPARE(fixture.program->tray().icon().toolTip(), QStringLiteral("Tavelin"));
    }

    void timeLapseOpensOnTheArchiveFolder_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("tray menu") << "trayTimeLapseAction";
        QTest::newRow("main menu") << "timeLapseAction";
    }

    void timeLapseOpensOnTheArchiveFolder()
    {
        QFETCH(QString, action);
        MainWindowFixture fixture;
        QTemporaryDir archive;
        // The archive folder is written with a trailing slash after the temporary directory's
        // path.
        fixture.write(QStringLiteral("Tavelin.ini"),
                      "[Tavelin]\r\nArchivePath=" + QFile::encodeName(archive.path()) + "/\r\n");
        fixture.create();
        fixture.runCreationSequence();
        // An empty file named like an archived picture is enough for the viewer to select one.
        QFile picture(archive.filePath(QStringLiteral("Radar US 2024-03-10-12-00-00.JPG")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.close();
        // No time-lapse window exists before one of the menu items is used.
        QVERIFY(!fixture.program->timeLapseWindow());

        auto* item = action.startsWith(QLatin1String("tray"))
                         ? fixture.program->tray().menu().findChild<QAction*>(action)
                         : fixture.window().findChild<QAction*>(action);
        QVERIFY(item);
        item->trigger();

        TimeLapseWindow* window = fixture.program->timeLapseWindow();
        QVERIFY(window && window->isVisible());
        // Waits up to 60 s for the archive read to finish before counting the selection.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isReadingArchive(), 60000);
        QCOMPARE(window->selection().size(), 1);
        window->close();
    }

    void trayClicks()
    {
        MainWindowFixture fixture;
        QTemporaryDir archive;
        fixture.write(QStringLiteral("Tavelin.ini"),
                      "[Tavelin]\r\ndisplayinfloatingwindow=1\r\nArchivePath=" +
                          QFile::encodeName(archive.path()) + "/\r\n");
        fixture.write(QStringLiteral("Tavelin.src"), "Radar US ~http://127.0.0.1/radar.jpg\r\n");
        fixture.write(QStringLiteral("Tavelin.sel"), "Radar US ~http://127.0.0.1/radar.jpg,;}\r\n");
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        RecordingPacing pacing;
        fixture.runCreationSequence();
        // A first cycle puts the picture on show.
        fixture.downloader->onStart = [&fixture](const DownloadRequest& request) {
            fixture.downloader->finish(DownloadOutcome::Finished,
                                       FakeDownloader::resultFor(request, QStringLiteral("HTTP/1.0 200 OK")));
        };
        // The picture file the cycle shows must exist in the data folder.
        fixture.write(QStringLiteral("wallpaper.JPG"), "picture");
        fixture.core().runCycle();
        QTRY_VERIFY(!fixture.core().isCycleRunning());
        QCOMPARE(fixture.core().state().shownPicture.localFile,
                 fixture.dataFolder() + QStringLiteral("wallpaper.JPG"));

        // A plain click on the tray icon plays the camera sound once and copies the shown picture
        // into the archive, without showing the window.
        Q_EMIT fixture.program->tray().icon().activated(QSystemTrayIcon::Trigger);
        QCOMPARE(fixture.sound.cameraPlays, 1);
        QTRY_COMPARE(QDir(archive.path()).entryList(QDir::Files).size(), 1);
        QVERIFY(!mainWindow.isVisible());

        // A context click opens the tray menu, again without showing the window.
        Q_EMIT fixture.program->tray().icon().activated(QSystemTrayIcon::Context);
        QTRY_VERIFY(fixture.program->tray().menu().isVisible());
        fixture.program->tray().menu().hide();
        QVERIFY(!mainWindow.isVisible());
    }

    void minimiseHidesUntilShowTavelin()
    {
        MainWindowFixture fixture;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        RecordingPacing pacing;
        // Offscreen has no tray: the test answers for the tray host.
        fixture.program->tray().setTrayAvailableSource([] { return true; });
        fixture.runCreationSequence();
        QVERIFY(fixture.program->tray().isShown());
        mainWindow.setEnabled(true);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        // Send to Tray hides the window; Show brings it back un-minimised.
        trayAction(fixture, QStringLiteral("sendToTrayAction"))->trigger();
        QTRY_VERIFY(!mainWindow.isVisible());
        trayAction(fixture, QStringLiteral("showAction"))->trigger();
        QTRY_VERIFY(mainWindow.isVisible());
        QVERIFY(!(mainWindow.windowState() & Qt::WindowMinimized));
    }

    void minimisedWithoutTrayIconStaysInTheTaskBar()
    {
        MainWindowFixture fixture;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        RecordingPacing pacing;
        // Qt's windows platform always reports the notification area, so the desktop without a tray
        // host is the test's own answer, as with the tray host in the test above.
        fixture.program->tray().setTrayAvailableSource([] { return false; });
        fixture.runCreationSequence();
        QVERIFY(!fixture.program->tray().isShown());
        mainWindow.setEnabled(true);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        mainWindow.showMinimized();
        QTRY_VERIFY(mainWindow.windowState() & Qt::WindowMinimized);
        // The hide would come queued after the state change.
        QCoreApplication::processEvents();
        QVERIFY2(mainWindow.isVisible(), "without a tray icon the minimised window is the only way back");
    }

    void trayHostStartingLaterTakesTheIcon()
    {
        MainWindowFixture fixture;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        RecordingPacing pacing;
        bool trayHostRunning = false;
        // The source reads the local flag by reference, so flipping the flag later changes the
        // tray's answer.
        fixture.program->tray().setTrayAvailableSource([&trayHostRunning] { return trayHostRunning; });
        fixture.runCreationSequence();
        mainWindow.setEnabled(true);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        QVERIFY(!fixture.program->tray().isShown());

        trayHostRunning = true;
        // Waits until the tray notices the host and shows the icon.
        QTRY_VERIFY2(fixture.program->tray().isShown(), "the icon shows once a tray host runs");
        mainWindow.showMinimized();
        QTRY_VERIFY2(!mainWindow.isVisible(), "minimising now hides into the tray");

        // A tray host that ends leaves the task bar as the way back.
        trayAction(fixture, QStringLiteral("showAction"))->trigger();
        QTRY_VERIFY(mainWindow.isVisible());
        trayHostRunning = false;
        // The test expects the icon to be gone at once, without waiting.
        QVERIFY(!fixture.program->tray().isShown());
        mainWindow.showMinimized();
        QTRY_VERIFY(mainWindow.windowState() & Qt::WindowMinimized);
        QCoreApplication::processEvents();
        QVERIFY(mainWindow.isVisible());
    }

    void minimizedStart_data()
    {
        QTest::addColumn<bool>("trayIconShown");
        QTest::newRow("tray") << true;
        QTest::newRow("no tray") << false;
    }

    void minimizedStart()
    {
        QFETCH(bool, trayIconShown);
        MainWindowFixture fixture;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        RecordingPacing pacing;
        fixture.program->tray().setTrayAvailableSource([trayIconShown] { return trayIconShown; });
        fixture.runCreationSequence(Program::WindowStart::Minimized);
        QCOMPARE(fixture.program->tray().isShown(), trayIconShown);
        // Starting minimised skips the fade: there are no pauses and the opacity is already 1.0.
        QVERIFY2(pacing.pauses.isEmpty(), "no fade to wait for");
        QCOMPARE(mainWindow.windowOpacity(), 1.0);
        mainWindow.setEnabled(true);

        // With a tray icon the window hides; without one it stays in the task bar, minimised.
        mainWindow.startMinimized();
        QCoreApplication::processEvents();
        if (trayIconShown) {
            QVERIFY2(!mainWindow.isVisible(), "the tray icon is the way in");
        } else {
            QVERIFY(mainWindow.isVisible());
            QVERIFY(mainWindow.windowState() & Qt::WindowMinimized);
        }

        // Show restores the window from either state, un-minimised.
        trayAction(fixture, QStringLiteral("showAction"))->trigger();
        QTRY_VERIFY(mainWindow.isVisible());
        QVERIFY(!(mainWindow.windowState() & Qt::WindowMinimized));
    }
};

int main(int argc, char* argv[])
{
    // The program's application object is built before any widget, then the tests run with the
    // command line's arguments.
    TavelinApplication application(argc, argv);
    tst_MainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainWindow.moc"
