/*
 * Tests SplashScreen, the start-up window that fades in, plays a sound at full opacity, holds,
 * fades out, and then, through a one-second hand-over timer, shows the main window before hiding
 * itself. RecordingPacing records each pause the sequence asks for, and its onPause hook lets a
 * case sample the opacity or log an event at every step. The splash's parts are found by object
 * name. ShowWatcher's event filter records the state at the moment the main window is shown, so
 * cases can check that the splash was still up and how far the main window had faded.
 */
#include "app/EffectSoundPlayer.h"
#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "app/StartUp.h"
#include "support/MainWindowFixture.h"
#include "support/RecordingPacing.h"

#include <QLabel>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <QtTest>

// Start-up's registration of the program's built-in resources.

namespace {

// The lookups go by object name, so renaming "picture", "loadingLabel" or "handOverTimer" in
// SplashScreen makes them return null.
QLabel* pictureOf(const SplashScreen& splash)
{
    return splash.findChild<QLabel*>(QStringLiteral("picture"));
}

QLabel* loadingLabelOf(const SplashScreen& splash)
{
    return splash.findChild<QLabel*>(QStringLiteral("loadingLabel"));
}

QTimer* handOverTimerOf(const SplashScreen& splash)
{
    return splash.findChild<QTimer*>(QStringLiteral("handOverTimer"));
}

// Opacity is a real from 0 to 1; scaling by 255 and rounding gives the integer alpha the expected
// lists use, e.g. 0.5 gives qRound(127.5) = 128.
int alphaOf(const QWidget& window)
{
    return qRound(window.windowOpacity() * 255);
}

// 0, 10, …, 250: 26 values, one per fade-in pause. Full 255 is reached only after the last of
// them.
QList<int> fadeIn()
{
    QList<int> alphas;
    for (int alpha = 0; alpha <= 250; alpha += 10) {
        alphas.append(alpha);
    }
    return alphas;
}

// 255, 245, …, 5: 26 values, so the fade-out stops at alpha 5 rather than 0.
QList<int> fadeOut()
{
    QList<int> alphas;
    for (int alpha = 255; alpha >= 5; alpha -= 10) {
        alphas.append(alpha);
    }
    return alphas;
}

// Notes, at the moment a watched window is shown, whether the splash was still on screen and how
// far the watched window had faded in.
class ShowWatcher : public QObject
{
public:
    // The filter only records and returns false, so the Show event still reaches the watched
    // window.
    ShowWatcher(QWidget& watched, const QWidget& splash) : m_splash(splash)
    {
        watched.installEventFilter(this);
    }

    int shows = 0;
    bool splashVisibleAtShow = false;
    int alphaAtShow = -1;
    bool enabledAtShow = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // The constructor installs the filter only on a QWidget, so the cast holds.
            auto* window = static_cast<QWidget*>(watched);
            ++shows;
            splashVisibleAtShow = m_splash.isVisible();
            alphaAtShow = alphaOf(*window);
            enabledAtShow = window->isEnabled();
        }
        return false;
    }

private:
    const QWidget& m_splash;
};

} // namespace

class tst_SplashScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The picture compared in the first case comes from the resource system, so resources are
    // registered once before any case runs.
    void initTestCase() { initTavelinResources(); }

    void createdTransparentDisabledAndSizedToThePicture()
    {
        SplashScreen splash;
        QCOMPARE(splash.objectName(), QStringLiteral("splashScreen"));
        QCOMPARE(splash.windowTitle(), QStringLiteral("Intro...."));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!splash.isEnabled());
        QCOMPARE(splash.windowOpacity(), 0.0);
        QCOMPARE(splash.size(), QSize(626, 463));
        QVERIFY(pictureOf(splash) && loadingLabelOf(splash) && handOverTimerOf(splash));
        QCOMPARE(pictureOf(splash)->pixmap().size(), QSize(626, 463));
        QCOMPARE(pictureOf(splash)->geometry(), QRect(0, 0, 626, 463));
        // Drawn in its own colours, not greyed out like a disabled control's picture.
        const QImage shown = splash.grab().toImage();
        const QImage picture(QStringLiteral(":/pictures/splash.gif"));
        for (const QPoint point : {QPoint(548, 92), QPoint(300, 400), QPoint(20, 20)}) {
            QCOMPARE(QColor(shown.pixel(point)), QColor(picture.pixel(point)));
        }
        QCOMPARE(loadingLabelOf(splash)->text(), QStringLiteral("Loading please wait...."));
        QCOMPARE(loadingLabelOf(splash)->pos(), QPoint(8, 352));
        QCOMPARE(loadingLabelOf(splash)->palette().color(QPalette::WindowText), QColor(0, 128, 128));
        QVERIFY(!loadingLabelOf(splash)->autoFillBackground());
        QVERIFY(!handOverTimerOf(splash)->isActive());
        QCOMPARE(handOverTimerOf(splash)->interval(), 1000);
    }

    void sequenceFadesInPlaysHoldsAndFadesOut()
    {
        QStringList events;
        // The sound callback logs the alpha at the moment it runs, which proves the sound plays
        // once and only at full opacity.
        SplashScreen splash([&] { events.append(QStringLiteral("sound at %1").arg(alphaOf(splash))); });
        RecordingPacing pacing;
        QList<int> alphas;
        pacing.onPause = [&] {
            alphas.append(alphaOf(splash));
            events.append(QStringLiteral("pause %1").arg(pacing.pauses.last()));
        };
        QSignalSpy finished(&splash, &SplashScreen::sequenceFinished);
        splash.show();
        splash.runSequence();
        QVERIFY(finished.wait(60000));

        // 26 fade-in pauses of 50, one hold of 5000, and 26 fade-out pauses make 53 in all, the
        // count the other cases check.
        QList<int> expectedPauses = QList<int>(26, 50);
        expectedPauses << 5000 << QList<int>(26, 50);
        QCOMPARE(pacing.pauses, expectedPauses);
        // Samples are taken at each pause, so the alpha is set before each pause: 0..250 while
        // fading in, 255 for the hold, then 255 down to 5.
        QCOMPARE(alphas, fadeIn() + QList<int>{255} + fadeOut());
        QCOMPARE(events.count(QStringLiteral("sound at 255")), 1);
        // Index 26 follows the 26 fade-in pause events, so the sound comes before the hold pause
        // at index 27.
        QCOMPARE(events.indexOf(QStringLiteral("sound at 255")), 26);
        QCOMPARE(events.at(27), QStringLiteral("pause 5000"));
        QCOMPARE(alphaOf(splash), 5);
        // When sequenceFinished fires, the hand-over timer is already running and the splash is
        // still visible; hiding is left to the timer.
        QVERIFY(handOverTimerOf(splash)->isActive());
        QVERIFY(splash.isVisible());
    }

    void sequenceRunsOnce()
    {
        SplashScreen splash;
        RecordingPacing pacing;
        QSignalSpy finished(&splash, &SplashScreen::sequenceFinished);
        splash.runSequence();
        // A second call does not start another run: the recorded pauses stay at one run's 53.
        splash.runSequence();
        QVERIFY(finished.wait(60000));
        QCOMPARE(pacing.pauses.size(), 53);
    }

    void withoutAnAudioDeviceTheTimingStaysAndNothingBlocks()
    {
        EffectSoundPlayer sound;
        SplashScreen splash([&sound] { sound.playEagle(); });
        RecordingPacing pacing;
        QSignalSpy finished(&splash, &SplashScreen::sequenceFinished);
        QElapsedTimer clock;
        clock.start();
        splash.runSequence();
        QVERIFY(finished.wait(60000));
        // The 5000 hold is recorded rather than waited, so finishing in under 2 s shows the sound
        // call does not block, while the hold still sits at index 26.
        QVERIFY(clock.elapsed() < 2000);
        QCOMPARE(pacing.pauses.size(), 53);
        QCOMPARE(pacing.pauses.at(26), 5000);
    }

    // The label's top is the picture height minus 18 when that leaves more than 16 (463 gives 445,
    // 35 gives 17). At a height of 34 or less it keeps the designed 352.
    void loadingLabelFollowsThePictureHeight_data()
    {
        QTest::addColumn<int>("pictureHeight");
        QTest::addColumn<int>("labelTop");
        QTest::newRow("the splash picture") << 463 << 445;
        QTest::newRow("tall") << 900 << 882;
        QTest::newRow("just above the limit") << 35 << 17;
        QTest::newRow("at the limit keeps the designed top") << 34 << 352;
        QTest::newRow("short keeps the designed top") << 12 << 352;
    }

    void loadingLabelFollowsThePictureHeight()
    {
        QFETCH(int, pictureHeight);
        QFETCH(int, labelTop);
        SplashScreen splash;
        QPixmap picture(626, pictureHeight);
        picture.fill(Qt::darkBlue);
        pictureOf(splash)->setPixmap(picture);
        RecordingPacing pacing;
        // The label is placed by runSequence, not at construction, so the picture is swapped
        // before the call.
        splash.runSequence();
        QCOMPARE(loadingLabelOf(splash)->pos(), QPoint(8, labelTop));
    }

    void handOverShowsTheMainWindowThenHidesTheSplash()
    {
        SplashScreen splash;
        QWidget main;
        ShowWatcher watcher(main, splash);
        splash.setMainWindow(&main);
        splash.show();
        {
            RecordingPacing pacing;
            QSignalSpy finished(&splash, &SplashScreen::sequenceFinished);
            splash.runSequence();
            QVERIFY(finished.wait(60000));
        }
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!main.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 5000);
        QVERIFY(clock.elapsed() >= 900);
        QVERIFY(main.isVisible());
        QCOMPARE(watcher.shows, 1);
        // The main window is shown while the splash is still visible, and the splash is hidden
        // only afterwards, so there is no moment with neither on screen.
        QVERIFY(watcher.splashVisibleAtShow);
        QVERIFY(!handOverTimerOf(splash)->isActive());

        // A later handOver call must not show the main window again.
        splash.handOver();
        QCOMPARE(watcher.shows, 1);
    }

    // The hand-over fires while the main window is still fading in during its own creation: the
    // window is shown half-faded and disabled, and its creation goes on to the end undisturbed.
    void handOverDuringTheMainWindowsCreation()
    {
        MainWindowFixture fixture;
        SplashScreen splash;
        fixture.create();
        MainWindow& mainWindow = fixture.window();
        ShowWatcher watcher(mainWindow, splash);
        RecordingPacing pacing;
        QSignalSpy finished(&splash, &SplashScreen::sequenceFinished);
        splash.show();
        splash.runSequence();
        QVERIFY(finished.wait(60000));

        // The main window is attached only after the splash sequence has finished, when the
        // hand-over timer is already running.
        splash.setMainWindow(&mainWindow);
        // From here each pause of the main window's fade-in takes its real time.
        pacing.onPause = [] { QThread::msleep(50); };
        // With 26 pauses of 50 ms, the main window's fade-in takes about 1.3 s, longer than the 1
        // s hand-over timer, so the timer fires partway through it.
        fixture.runCreationSequence();

        QCOMPARE(watcher.shows, 1);
        QVERIFY(watcher.splashVisibleAtShow);
        QVERIFY(!watcher.enabledAtShow);
        QVERIFY(watcher.alphaAtShow < 255);
        QVERIFY(!splash.isVisible());
        QCOMPARE(mainWindow.windowOpacity(), 1.0);
        // Pauses 53 to 78 are the main window's own fade-in, recorded after the splash's 53, which
        // shows the hand-over did not cut it short.
        QCOMPARE(pacing.pauses.mid(53, 26), QList<int>(26, 50));
    }
};

QTEST_MAIN(tst_SplashScreen)
#include "tst_SplashScreen.moc"
