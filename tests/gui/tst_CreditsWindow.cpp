/*
 * Tests a frameless, always-on-top window whose yellow credits label moves up one pixel per scroll
 * step, driven by a 50 ms timer, and starts again just below the window once it has fully left the
 * top. The helpers find the label and the timer by their object names, so CreditsWindow must keep
 * "creditsText" and "scrollTimer". Most tests call scrollStep() directly, sometimes with the timer
 * stopped, so positions are exact counts. Others let the timer run and use QTRY to wait. Every
 * kind of dismissal must hide the window, stop the timer and put the label back at y == height,
 * which is also scrollPosition.
 */
#include "app/CreditsWindow.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

namespace {

// findChild returns null when no label has that name; only the creation test checks for that
// before dereferencing.
QLabel* textOf(const CreditsWindow& credits)
{
    return credits.findChild<QLabel*>(QStringLiteral("creditsText"));
}

QTimer* scrollTimerOf(const CreditsWindow& credits)
{
    return credits.findChild<QTimer*>(QStringLiteral("scrollTimer"));
}

// Opens the credits as the menu does and waits until the window is active and scrolling.
bool open(CreditsWindow& credits)
{
    credits.openCredits();
    // The timer is read only after the window is active, because the && stops early.
    return QTest::qWaitForWindowActive(&credits) && scrollTimerOf(credits)->isActive();
}

void scroll(CreditsWindow& credits, int steps)
{
    // scrollStep() is called synchronously, with no event processing in between, so a running
    // timer cannot add ticks: three calls lower the position by exactly 3.
    for (int step = 0; step < steps; ++step) {
        credits.scrollStep();
    }
}

} // namespace

class tst_CreditsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each dimension is multiplied by 0.45 and truncated toward zero. For example, 1920×1050 gives
    // 864 and 472.5, which becomes 472, and 1×1 gives 0.45, which becomes 0×0. The area's offset,
    // like y 30, has no effect on the size.
    void sizeIsTheWorkAreaTimesPointFourFiveTruncated_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1030 high: 463.5 gives 463") << QRect(0, 0, 1280, 1030) << QSize(576, 463);
        QTest::newRow("full HD less a panel") << QRect(0, 30, 1920, 1050) << QSize(864, 472);
        // 1366×0.45 is 614.7 and 738×0.45 is 332.1; both are truncated, to 614 and 332.
        QTest::newRow("laptop") << QRect(0, 0, 1366, 738) << QSize(614, 332);
        QTest::newRow("exact") << QRect(0, 0, 800, 600) << QSize(360, 270);
        QTest::newRow("one pixel") << QRect(0, 0, 1, 1) << QSize(0, 0);
    }

    void sizeIsTheWorkAreaTimesPointFourFiveTruncated()
    {
        QFETCH(QRect, workArea);
        QFETCH(QSize, size);
        QCOMPARE(CreditsWindow::sizeForWorkArea(workArea), size);
    }

    void createdHiddenWithTheTextJustBelowTheWindow()
    {
        CreditsWindow credits;
        QCOMPARE(credits.objectName(), QStringLiteral("creditsWindow"));
        QVERIFY(credits.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(credits.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!credits.isVisible());
        QCOMPARE(credits.palette().color(QPalette::Window), QColor(Qt::black));
        // Construction already sizes the window for the screen's available geometry, without a
        // call to layOutForWorkArea.
        QCOMPARE(credits.size(), CreditsWindow::sizeForWorkArea(credits.screen()->availableGeometry()));

        QLabel* text = textOf(credits);
        QVERIFY(text && scrollTimerOf(credits));
        QVERIFY(text->isHidden());
        QCOMPARE(text->palette().color(QPalette::WindowText), QColor(Qt::yellow));
        QVERIFY(text->font().bold());
        QCOMPARE(text->font().pixelSize(), 16);
        QCOMPARE(text->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        // The label waits exactly one window height down, just out of sight, and that y is the
        // scroll position.
        QCOMPARE(text->geometry().topLeft(), QPoint(0, credits.height()));
        QCOMPARE(text->width(), credits.width());
        QCOMPARE(credits.scrollPosition(), credits.height());
        QVERIFY(!scrollTimerOf(credits)->isActive());
        QCOMPARE(scrollTimerOf(credits)->interval(), 50);

        const QStringList lines = text->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.at(0), QStringLiteral("Credits"));
        QCOMPARE(lines.at(1), QString());
        QVERIFY(!lines.at(2).isEmpty());
        QCOMPARE(lines.at(3), QString());
        QCOMPARE(lines.count(QStringLiteral(" ")), 1);
        // The whole text fits the block: every line is at least one line high.
        QVERIFY(text->height() >= lines.size() * QFontMetrics(text->font()).lineSpacing());
    }

    void sizedAndCentredOnTheWorkArea()
    {
        CreditsWindow credits;
        credits.layOutForWorkArea(QRect(100, 40, 1000, 1030));
        // 1000×0.45 is 450 and 1030×0.45 is 463.5, which becomes 463. The window is then centred
        // on the area's centre, not placed at its origin.
        QCOMPARE(credits.size(), QSize(450, 463));
        QCOMPARE(credits.geometry().center(), QRect(100, 40, 1000, 1030).center());
        QCOMPARE(textOf(credits)->width(), 450);
        QCOMPARE(textOf(credits)->y(), 463);
    }

    void openingShowsAnEmptyWindowThenTheTextEntersFromBelow()
    {
        CreditsWindow credits;
        QVERIFY(open(credits));
        QVERIFY(textOf(credits)->isVisible());
        QCOMPARE(credits.scrollPosition(), credits.height());
        QCOMPARE(textOf(credits)->y(), credits.height());

        scroll(credits, 3);
        QCOMPARE(credits.scrollPosition(), credits.height() - 3);
        QCOMPARE(textOf(credits)->y(), credits.height() - 3);
        QVERIFY(scrollTimerOf(credits)->isActive());

        const int before = credits.scrollPosition();
        // Only the running timer can move the text while QTRY spins the event loop.
        QTRY_VERIFY(credits.scrollPosition() < before);
    }

    void textRestartsFromBelowOnceItHasLeftTheTop_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::newRow("window shorter than the text") << QRect(0, 0, 1280, 300);
        QTest::newRow("window taller than the text") << QRect(0, 0, 1280, 3000);
    }

    void textRestartsFromBelowOnceItHasLeftTheTop()
    {
        QFETCH(QRect, workArea);
        CreditsWindow credits;
        credits.layOutForWorkArea(workArea);
        QVERIFY(open(credits));
        // With the timer stopped, only the manual steps move the text, so the counts below are
        // exact.
        scrollTimerOf(credits)->stop();
        const int textHeight = textOf(credits)->height();
        const int height = credits.height();

        // Trace for a height of 300 and a text height of T: after 300+T−1 steps the position is
        // −T+1, and the last pixel row is still inside. The next step would reach −T, where
        // nothing shows, so it resets to 300. Both rows show that the wrap follows the text's
        // height, whichever of window and text is taller.
        scroll(credits, height + textHeight - 1);
        QCOMPARE(credits.scrollPosition(), -textHeight + 1);
        credits.scrollStep();
        QCOMPARE(credits.scrollPosition(), height);
        QCOMPARE(textOf(credits)->y(), height);
        QVERIFY(textOf(credits)->isVisible());
        QVERIFY(scrollTimerOf(credits)->isActive());
    }

    void dismissedAndResetToTheBottom_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click on the window") << QStringLiteral("click window");
        QTest::newRow("click on the text") << QStringLiteral("click text");
        QTest::newRow("letter") << QStringLiteral("key a");
        QTest::newRow("Enter") << QStringLiteral("key enter");
        QTest::newRow("Esc") << QStringLiteral("key escape");
        QTest::newRow("another window activated") << QStringLiteral("deactivate");
    }

    void dismissedAndResetToTheBottom()
    {
        QFETCH(QString, how);
        CreditsWindow credits;
        QVERIFY(open(credits));
        scroll(credits, 5);
        QWidget other;

        if (how == QLatin1String("click window")) {
            QTest::mouseClick(&credits, Qt::LeftButton, {}, QPoint(2, 2));
        } else if (how == QLatin1String("click text")) {
            scroll(credits, 40);
            QTest::mouseClick(textOf(credits), Qt::LeftButton, {}, QPoint(textOf(credits)->width() / 2, 2));
        } else if (how == QLatin1String("key a")) {
            QTest::keyClick(&credits, Qt::Key_A);
        } else if (how == QLatin1String("key enter")) {
            QTest::keyClick(&credits, Qt::Key_Return);
        } else if (how == QLatin1String("key escape")) {
            QTest::keyClick(&credits, Qt::Key_Escape);
        } else {
            other.show();
            other.activateWindow();
            // Only the credits losing activation, with no input to it, must dismiss it.
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }

        QTRY_VERIFY(!credits.isVisible());
        QVERIFY(!scrollTimerOf(credits)->isActive());
        QCOMPARE(credits.scrollPosition(), credits.height());
        QCOMPARE(textOf(credits)->y(), credits.height());
    }

    void keysWithoutACharacterDoNotDismiss()
    {
        CreditsWindow credits;
        QVERIFY(open(credits));
        // Left, Shift and F5 carry no character and leave the window scrolling, while letters,
        // Return and Escape dismiss it.
        QTest::keyClick(&credits, Qt::Key_Left);
        QTest::keyClick(&credits, Qt::Key_Shift);
        QTest::keyClick(&credits, Qt::Key_F5);
        QVERIFY(credits.isVisible());
        QVERIFY(scrollTimerOf(credits)->isActive());
    }

    void reopenedFromTheBottom()
    {
        CreditsWindow credits;
        QVERIFY(open(credits));
        scroll(credits, 25);
        credits.dismiss();
        QVERIFY(!credits.isVisible());

        QVERIFY(open(credits));
        QCOMPARE(credits.scrollPosition(), credits.height());
        QCOMPARE(textOf(credits)->y(), credits.height());
    }

    void creditsWhileShowingKeepsTheScrollPosition()
    {
        CreditsWindow credits;
        QVERIFY(open(credits));
        scrollTimerOf(credits)->stop();
        scroll(credits, 25);
        const int position = credits.scrollPosition();
        // Calling openCredits again on a visible window keeps the position, unlike a reopen after
        // dismissal, and restarts the stopped timer.
        credits.openCredits();
        QCOMPARE(credits.scrollPosition(), position);
        QVERIFY(scrollTimerOf(credits)->isActive());
    }

    // A click that waits while a scroll step runs is handled after it, and the step's new start of
    // the timer must not leave the hidden window scrolling.
    void dismissalDuringAStepStopsTheScrolling()
    {
        CreditsWindow credits;
        QVERIFY(open(credits));
        // With zero delay, the call is only queued. It cannot run inside the synchronous
        // scrollStep below, so it runs when QTRY turns the event loop, after the step has
        // restarted the timer.
        QTimer::singleShot(0, &credits, [&credits] { credits.dismiss(); });
        credits.scrollStep();
        QTRY_VERIFY(!credits.isVisible());
        QVERIFY(!scrollTimerOf(credits)->isActive());
        QCOMPARE(credits.scrollPosition(), credits.height());
    }
};

// QTEST_MAIN creates the application object that these widgets need, unlike the GUI-less main of
// the end-to-end test.
QTEST_MAIN(tst_CreditsWindow)
#include "tst_CreditsWindow.moc"
