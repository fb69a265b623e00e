/*
 * Tests TForm1, the main window built by MainWindowFixture. The fixture holds a data folder for
 * the settings file, plus prompt, desktop, sound and credential objects that cases configure
 * before create(). Most cases install RecordingPacing and call FormCreate, which reads the
 * settings file, sets the refresh timer, the source and archive boxes and the proxy fields, and
 * fades the window in over 26 paced steps. Failures are written to form.logs instead of ending
 * start-up. Closing asks a question, may clear the desktop picture, closes the registered forms
 * and fades out in 26 steps. main builds the program's own application class rather than relying
 * on QTEST_MAIN.
 */
#include "AboutPage.h"
#include "ActivityPage.h"
#include "MainWindowFixture.h"
#include "PictureArchivePage.h"
#include "ProxySetupPage.h"
#include "RecordingPacing.h"
#include "RefreshTimer.h"
#include "SourceSelectorPage.h"
#include "TavelinApplication.h"
#include "TForm1.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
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
    // The object name lets closeSequence register it under the name the form expects, e.g.
    // "Form2".
    explicit CountingWindow(const QString& name) { setObjectName(name); }
    int closes = 0;

protected:
    // Each close request is counted, and the base handler keeps the default accept.
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

// Converts opacities to 0-255 steps with qRound, e.g. 10/255 ≈ 0.0392 gives 10.
QList<int> alphaSteps(const QList<qreal>& opacities)
{
    QList<int> steps;
    for (const qreal opacity : opacities) {
        steps.append(qRound(opacity * 255));
    }
    return steps;
}

} // namespace

class tst_TForm1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Before FormCreate the window is disabled, fully transparent and its timer is off at the
    // designed 60000 ms; the later cases show FormCreate changing these.
    void frameAtCreation()
    {
        MainWindowFixture fixture;
        TForm1& form = fixture.create();
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Tavelin "));
        QCOMPARE(form.centralWidget()->width(), 595);
        QCOMPARE(form.centralWidget()->height() + form.statusBar()->height(), 265);
        QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!form.isEnabled());
        QCOMPARE(form.windowOpacity(), 0.0);
        QVERIFY(!form.Timer1->isEnabled());
        QCOMPARE(form.Timer1->interval(), 60000);

        const QStringList captions = {QStringLiteral("Tavelin Source Selector"),
                                      QStringLiteral("Tavelin List Editor"),
                                      QStringLiteral("Picture Archive"),
                                      QStringLiteral("Proxy Setup"),
                                      QStringLiteral("Activity"),
                                      QStringLiteral("About"),
                                      QStringLiteral("Customers")};
        auto* pages = form.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        QVERIFY(pages);
        QCOMPARE(pages->count(), captions.size());
        for (int page = 0; page < captions.size(); ++page) {
            QCOMPARE(pages->tabText(page), captions.at(page));
        }
        QCOMPARE(pages->currentIndex(), 0);

        auto* panel = form.findChild<QLabel*>(QStringLiteral("Panel1"));
        QVERIFY(panel);
        QCOMPARE(panel->text(), QStringLiteral("Note: This program requires Active Desktop."));
        QCOMPARE(panel->palette().color(QPalette::Window), QColor(255, 255, 0));
        QCOMPARE(panel->size(), QSize(592, 25));
        QCOMPARE(pages->size(), QSize(592, 205));
    }

    void formCreateFadesInThroughThePacing()
    {
        MainWindowFixture fixture;
        TForm1& form = fixture.create();
        RecordingPacing pacing;
        QList<qreal> opacities;
        // Opacity is sampled before each pause: 0..250 in steps of 10, after which FormCreate sets
        // the full 1.0.
        pacing.onPause = [&] { opacities.append(form.windowOpacity()); };
        form.FormCreate();

        QList<int> expected;
        for (int alpha = 0; alpha <= 250; alpha += 10) {
            expected.append(alpha);
        }
        QCOMPARE(alphaSteps(opacities), expected);
        QCOMPARE(pacing.pauses, QList<int>(26, 50));
        QCOMPARE(form.windowOpacity(), 1.0);
        QCOMPARE(form.about->Label20->text(), QStringLiteral("Version: 1.0.0.52"));
        // Start-up with no settings file must not create one.
        QVERIFY(!QFile::exists(fixture.dataFolder() + QStringLiteral("Tavelin.ini")));
    }

    // With Refresh set, the interval is its value times 1000 (120 gives 120000), and keys match
    // case-insensitively with spaces trimmed. With a file but no Refresh the interval is 300000;
    // with no file the timer stays off at 60000. A non-numeric displayondesktop still counts as
    // on, while "on" for the floating window and 2 for the archive leave their boxes unticked.
    void startUpDecisions_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("timerOn");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("status");
        // Ticks and enabled states: CheckBox5, CheckBox2 enabled, CheckBox2, CheckBox4, CheckBox3, Edit1
        // enabled.
        QTest::addColumn<QString>("boxes");
        QTest::addColumn<QString>("statusBar");

        const QString none = QStringLiteral("No display or archiving selected");
        const QString note = QStringLiteral("Note: This program requires Active Desktop.");
        QTest::newRow("no file") << QByteArray() << false << 60000 << none << QStringLiteral("001000")
                                 << QString();
        QTest::newRow("desktop on, Refresh 120")
            << QByteArray("[Tavelin]\r\nRefresh=120\r\ndisplayondesktop=1\r\n") << true << 120000 << note
            << QStringLiteral("111000") << QString();
        QTest::newRow("refresh written lower-case")
            << QByteArray("[tavelin]\r\nrefresh = 120 \r\ndisplayinfloatingwindow=1\r\n") << true << 120000
            << note << QStringLiteral("001100") << QString();
        QTest::newRow("archive on")
            << QByteArray("[Tavelin]\r\nPicturearchive=1\r\nArchivePath=/pictures/\r\nImageexpand=0\r\n")
            << true << 300000 << note << QStringLiteral("000011")
            << QStringLiteral("Pictures are being archived to: /pictures/");
        QTest::newRow("odd desktop value counts as on")
            << QByteArray("[Tavelin]\r\ndisplayondesktop=yes\r\n") << true << 300000 << note
            << QStringLiteral("111000") << QString();
        QTest::newRow("odd archive value: unticked, box enabled, timer on")
            << QByteArray("[Tavelin]\r\nPicturearchive=2\r\n") << true << 300000 << note
            << QStringLiteral("001001") << QString();
        QTest::newRow("odd window value: unticked, timer on")
            << QByteArray("[Tavelin]\r\ndisplayinfloatingwindow=on\r\n") << true << 300000 << note
            << QStringLiteral("001000") << QString();
        QTest::newRow("Refresh 0 never fires but is on")
            << QByteArray("[Tavelin]\r\nRefresh=0\r\ndisplayondesktop=1\r\n") << true << 0 << note
            << QStringLiteral("111000") << QString();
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
        // An empty value writes no file, which is the "no file" row.
        if (!ini.isEmpty()) {
            fixture.write(QStringLiteral("Tavelin.ini"), ini);
        }
        TForm1& form = fixture.create();
        RecordingPacing pacing;
        form.FormCreate();

        QCOMPARE(form.Timer1->isEnabled(), timerOn);
        QCOMPARE(form.Timer1->interval(), interval);
        QCOMPARE(form.logs.statusText(), status);
        const SourceSelectorPage& selector = *form.sourceSelector;
        // Builds the six-digit 0/1 string in the order given in the data function.
        // isEnabledTo(&form) checks enabled state only up to the form, because the form itself is
        // still disabled at this point.
        const QString actual = QString::number(selector.CheckBox5->isChecked()) +
                               QString::number(selector.CheckBox2->isEnabledTo(&form)) +
                               QString::number(selector.CheckBox2->isChecked()) +
                               QString::number(selector.CheckBox4->isChecked()) +
                               QString::number(form.pictureArchive->CheckBox3->isChecked()) +
                               QString::number(form.pictureArchive->Edit1->isEnabledTo(&form));
        QCOMPARE(actual, boxes);
        QCOMPARE(form.statusBar()->currentMessage(), statusBar);
        // No row may log an error, not even those with odd values.
        QCOMPARE(form.logs.errorLines(), QStringList());
    }

    void proxyStartState_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("inMemoryServer");
        QTest::addColumn<QString>("inMemoryPassword");

        QTest::newRow("proxy used") << QByteArray("[Tavelin]\r\nUseproxy=1\r\nProxyserver=proxy.local\r\n")
                                    << true << QStringLiteral("proxy.local") << QStringLiteral("secret");
        QTest::newRow("proxy off keeps the boxes, blanks memory")
            << QByteArray("[Tavelin]\r\nUseproxy=0\r\nProxyserver=proxy.local\r\n") << false << QString()
            << QString();
        QTest::newRow("odd Useproxy is off")
            << QByteArray("[Tavelin]\r\nUseproxy=true\r\nProxyserver=proxy.local\r\n") << false << QString()
            << QString();
        QTest::newRow("used with an empty server")
            << QByteArray("[Tavelin]\r\nUseproxy=1\r\n") << true << QString() << QStringLiteral("secret");
    }

    // Only Useproxy=1 ticks the box and enables the four boxes ("true" counts as off). The
    // in-memory settings keep the server and password only when the proxy is used, and Useproxy
    // itself is rewritten as "1" or "0".
    void proxyStartState()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, ticked);
        QFETCH(QString, inMemoryServer);
        QFETCH(QString, inMemoryPassword);

        MainWindowFixture fixture;
        fixture.write(QStringLiteral("Tavelin.ini"), ini);
        // The password comes from the fixture's credential store, not from the settings file.
        fixture.credentials.hasPassword = true;
        fixture.credentials.password = QStringLiteral("secret");
        TForm1& form = fixture.create();
        RecordingPacing pacing;
        form.FormCreate();

        const ProxySetupPage& proxy = *form.proxySetup;
        QCOMPARE(proxy.CheckBox1->isChecked(), ticked);
        for (const QLineEdit* box : {proxy.Edit2, proxy.Edit3, proxy.Edit4, proxy.Edit5}) {
            QCOMPARE(box->isEnabledTo(&form), ticked);
        }
        QCOMPARE(form.settings.Useproxy, ticked ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(form.settings.Proxyserver, inMemoryServer);
        QCOMPARE(form.settings.Proxypassword, inMemoryPassword);
        // The boxes show what is stored, whether the proxy is used or not; the password stays masked.
        QCOMPARE(proxy.Edit4->text(), QStringLiteral("secret"));
        QCOMPARE(proxy.Edit4->echoMode(), QLineEdit::Password);
        QFile settingsFile(fixture.dataFolder() + QStringLiteral("Tavelin.ini"));
        QVERIFY(settingsFile.open(QIODevice::ReadOnly));
        // After start-up, the settings file must still not hold the password taken from the
        // credential store.
        QVERIFY(!settingsFile.readAll().contains("secret"));
    }

    // An unreachable credential store logs one line mentioning it, and start-up still goes on to
    // enable the timer.
    void unreachableCredentialStoreIsLoggedNotFatal()
    {
        MainWindowFixture fixture;
        fixture.write(QStringLiteral("Tavelin.ini"), "[Tavelin]\r\ndisplayondesktop=1\r\n");
        fixture.credentials.available = false;
        TForm1& form = fixture.create();
        RecordingPacing pacing;
        form.FormCreate();
        QVERIFY(form.Timer1->isEnabled());
        QCOMPARE(form.logs.errorLines().size(), 1);
        QVERIFY(form.logs.errorLines().first().contains(QStringLiteral("credential store")));
    }

    // A non-numeric Refresh logs one line that starts with '[' and quotes the bad value. Creation
    // stops at that step, so the timer stays off even though displayondesktop=1.
    void badRefreshStopsCreationAtThatStep()
    {
        MainWindowFixture fixture;
        fixture.write(QStringLiteral("Tavelin.ini"), "[Tavelin]\r\nRefresh=abc\r\ndisplayondesktop=1\r\n");
        TForm1& form = fixture.create();
        RecordingPacing pacing;
        form.FormCreate();
        QVERIFY(!form.Timer1->isEnabled());
        QCOMPARE(form.logs.errorLines().size(), 1);
        QVERIFY(form.logs.errorLines().first().startsWith(QLatin1Char('[')));
        QVERIFY(form.logs.errorLines().first().contains(QStringLiteral("abc")));
        // Later steps did not run: the desktop box keeps its design state.
        QVERIFY(!form.sourceSelector->CheckBox5->isChecked());
    }

    void exceptionsFromHandlersReachTheErrorLog()
    {
        MainWindowFixture fixture;
        TForm1& form = fixture.create();
        RecordingPacing pacing;
        form.FormCreate();
        // A throw from a lambda run by the event loop must be caught and logged as "[…] message"
        // rather than end the process; the "errorlog" widget shows the same text.
        QTimer::singleShot(0, &form, [] { throw std::runtime_error("stray failure"); });
        QTRY_COMPARE(form.logs.errorLines().size(), 1);
        const QString line = form.logs.errorLines().first();
        QVERIFY(line.startsWith(QLatin1Char('[')));
        QVERIFY(line.endsWith(QStringLiteral("] stray failure")));
        auto* errorlog = form.findChild<QPlainTextEdit*>(QStringLiteral("errorlog"));
        QVERIFY(errorlog);
        QCOMPARE(errorlog->toPlainText(), line);
    }

    void errorLogWidgetKeepsTheCap()
    {
        MainWindowFixture fixture;
        TForm1& form = fixture.create();
        // 3602 lines leave 3601 blocks with the first line dropped, so the widget keeps at most
        // 3601 lines and discards the oldest first.
        for (int line = 1; line <= 3602; ++line) {
            form.logs.AddErrorLine(QString::number(line));
        }
        auto* errorlog = form.findChild<QPlainTextEdit*>(QStringLiteral("errorlog"));
        QCOMPARE(errorlog->document()->blockCount(), 3601);
        QCOMPARE(errorlog->document()->firstBlock().text(), QStringLiteral("2"));
        QCOMPARE(errorlog->document()->lastBlock().text(), QStringLiteral("3602"));
    }

    void closeSequence_data()
    {
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QString>("unavailable");
        QTest::addColumn<QStringList>("desktopCalls");
        QTest::addColumn<int>("errorLines");

        // The desktop calls for a successful clear, in order: create, SetWallpaper with an empty
        // value, ApplyChanges with 15, release.
        const QStringList clear = {QStringLiteral("create"), QStringLiteral("SetWallpaper:"),
                                   QStringLiteral("ApplyChanges:15"), QStringLiteral("release")};
        QTest::newRow("No leaves the wallpaper") << false << QString() << QStringList() << 0;
        QTest::newRow("Yes clears it") << true << QString() << clear << 0;
        // With the desktop unavailable only "create" is recorded and one error is logged, yet the
        // close still disables, closes the other forms and fades out.
        QTest::newRow("clearing fails, the close goes on")
            << true << QStringLiteral("no desktop") << QStringList{QStringLiteral("create")} << 1;
    }

    void closeSequence()
    {
        QFETCH(bool, answerYes);
        QFETCH(QString, unavailable);
        QFETCH(QStringList, desktopCalls);
        QFETCH(int, errorLines);

        MainWindowFixture fixture;
        fixture.prompts.confirmAnswer = answerYes;
        fixture.desktop.unavailable = unavailable;
        TForm1& form = fixture.create();
        RecordingPacing pacing;
        form.FormCreate();
        // The form is enabled and its timer started, so the test can see the close turn both off.
        form.setEnabled(true);
        CountingWindow splash(QStringLiteral("Form2"));
        CountingWindow viewer(QStringLiteral("Form3"));
        CountingWindow credits(QStringLiteral("Credits"));
        // The form is in its own list; each other registered window must still receive exactly one
        // closeEvent.
        form.registerForms({&splash, &form, &viewer, &credits});
        form.Timer1->setEnabled(true);

        QStringList captionsSeen;
        QList<qreal> opacities;
        // Drops FormCreate's fade-in pauses, so only the close's pauses are counted.
        pacing.pauses.clear();
        pacing.onPause = [&] {
            captionsSeen.append(form.windowTitle());
            opacities.append(form.windowOpacity());
        };
        form.close();

        QCOMPARE(
            fixture.prompts.questions,
            QStringList{QStringLiteral("Do you wish to clear your desktop image before closing Tavelin?")});
        QCOMPARE(fixture.desktop.calls, desktopCalls);
        QCOMPARE(form.logs.errorLines().size(), errorLines);
        QVERIFY(!form.Timer1->isEnabled());
        QVERIFY(!form.isEnabled());
        QCOMPARE(splash.closes, 1);
        QCOMPARE(viewer.closes, 1);
        QCOMPARE(credits.closes, 1);
        QVERIFY(!captionsSeen.isEmpty());
        // The caption changes before the first fade-out pause.
        QCOMPARE(captionsSeen.first(), QStringLiteral("Closing.. Please Wait...."));

        QList<int> expected;
        // 255 down to 5 in steps of 10 gives 26 steps, the same count as the fade-in.
        for (int alpha = 255; alpha > 1; alpha -= 10) {
            expected.append(alpha);
        }
        QCOMPARE(expected.size(), 26);
        QCOMPARE(alphaSteps(opacities), expected);
        QCOMPARE(pacing.pauses, QList<int>(26, 50));
    }

    void trayMenuInOrder()
    {
        MainWindowFixture fixture;
        TForm1& form = fixture.create();
        QStringList items;
        // Separators become "-" and other actions "objectName=text", so both the order and each
        // action's name are fixed.
        for (const QAction* action : form.PopupMenu1->actions()) {
            items.append(action->isSeparator() ? QStringLiteral("-")
                                               : action->objectName() + QLatin1Char('=') + action->text());
        }
        QCOMPARE(items,
                 QStringList({QStringLiteral("ShowTavelin1=&Show Tavelin"), QStringLiteral("-"),
                              QStringLiteral("SendTavelintoTaskTray1=Send Tavelin to &Task Tray"),
                              QStringLiteral("-"), QStringLiteral("Exit1=&Visit http://www.tavelin.org"),
                              QStringLiteral("-"), QStringLiteral("Exit2=&Exit"), QStringLiteral("-"),
                              QStringLiteral("QuickSnap1=&Quick Snap")}));
        QCOMPARE(form.trayIcon->toolTip(), QStringLiteral("Tavelin"));
    }

    // A left click (Trigger) plays the camera sound once and puts one file in the archive folder,
    // without showing the form. A right click (Context) opens PopupMenu1 and also leaves the form
    // hidden.
    void trayClicks()
    {
        MainWindowFixture fixture;
        TForm1& form = fixture.create();
        RecordingPacing pacing;
        form.FormCreate();
        QTemporaryDir archive;
        // ArchivePath is given with a trailing slash, in the same form as the settings-file value.
        form.settings.ArchivePath = archive.path() + QLatin1Char('/');
        form.state.LocalFile = fixture.dataFolder() + QStringLiteral("wallpaper.JPG");
        form.state.SourceTitle = QStringLiteral("Radar US");
        form.state.ImageExt = QStringLiteral("JPG");
        // The current picture must exist on disk before the click; its bytes are arbitrary.
        fixture.write(QStringLiteral("wallpaper.JPG"), "picture");

        Q_EMIT form.trayIcon->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(fixture.sound.cameraPlays, 1);
        QCOMPARE(QDir(archive.path()).entryList(QDir::Files).size(), 1);
        QVERIFY(!form.isVisible());

        Q_EMIT form.trayIcon->activated(QSystemTrayIcon::Context);
        QTRY_VERIFY(form.PopupMenu1->isVisible());
        form.PopupMenu1->hide();
        QVERIFY(!form.isVisible());
    }

    void minimiseHidesUntilShowTavelin()
    {
        MainWindowFixture fixture;
        TForm1& form = fixture.create();
        RecordingPacing pacing;
        form.FormCreate();
        form.setEnabled(true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Sending the form to the tray hides it; Show must bring it back visible and not
        // minimised.
        form.SendTavelintoTaskTray1->trigger();
        QTRY_VERIFY(!form.isVisible());
        form.ShowTavelin1->trigger();
        QTRY_VERIFY(form.isVisible());
        QVERIFY(!(form.windowState() & Qt::WindowMinimized));
    }
};

int main(int argc, char* argv[])
{
    // The program's application object is built before the test object and lives until qExec
    // returns.
    TavelinApplication application(argc, argv);
    tst_TForm1 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TForm1.moc"
