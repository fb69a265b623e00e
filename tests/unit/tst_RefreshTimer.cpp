/*
 * Tests for RefreshTimer covering its default state, its behaviour at interval zero, and that it
 * fires only while enabled. It also checks that setInterval rejects values outside 0 to the
 * largest 32-bit int with std::out_of_range and keeps the interval it had before.
 */
#include "cycle/RefreshTimer.h"

#include <cstdint>
#include <limits>
#include <QSignalSpy>
#include <QtTest>
#include <stdexcept>

class tst_RefreshTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsDisabled()
    {
        RefreshTimer timer;
        QVERIFY(!timer.isEnabled());
        // The default interval is 60000 ms, one minute, and interval() returns it as an int.
        QCOMPARE(timer.interval(), 60000);
    }

    // A raw QTimer of interval 0 fires on every pass of the event loop, so a few passes show it.
    void intervalZeroNeverFiresButCountsAsEnabled()
    {
        RefreshTimer timer;
        QSignalSpy fired(&timer, &RefreshTimer::timeout);
        timer.setInterval(std::chrono::milliseconds(0));
        timer.setEnabled(true);
        for (int pass = 0; pass < 5; ++pass) {
            QCoreApplication::processEvents();
        }
        QVERIFY(timer.isEnabled());
        // No signal in five passes shows that interval zero is treated as never firing, while
        // isEnabled still reports the switch as on.
        QCOMPARE(fired.count(), 0);
    }

    void firesWhenEnabled()
    {
        RefreshTimer timer;
        QSignalSpy fired(&timer, &RefreshTimer::timeout);
        timer.setInterval(std::chrono::milliseconds(10));
        timer.setEnabled(true);
        // QTRY_VERIFY polls while running the event loop up to its default timeout, so two or more
        // timeouts show that the timer repeats rather than firing once.
        QTRY_VERIFY(fired.count() >= 2);
    }

    void intervalChangeWhileOffDoesNotStart()
    {
        RefreshTimer timer;
        QSignalSpy fired(&timer, &RefreshTimer::timeout);
        timer.setInterval(std::chrono::milliseconds(1));
        bool referencePassed = false;
        // The 30 ms single shot serves as a reference clock: once it has run, a 1 ms timer that
        // had started would have fired many times.
        QTimer::singleShot(30, this, [&referencePassed] { referencePassed = true; });
        QTRY_VERIFY(referencePassed);
        QVERIFY(!timer.isEnabled());
        QCOMPARE(fired.count(), 0);
    }

    void disablingStopsFiring()
    {
        RefreshTimer timer;
        QSignalSpy fired(&timer, &RefreshTimer::timeout);
        timer.setInterval(std::chrono::milliseconds(1));
        timer.setEnabled(true);
        // Disabling before any pass of the event loop means not even one timeout may be delivered.
        timer.setEnabled(false);
        bool referencePassed = false;
        QTimer::singleShot(30, this, [&referencePassed] { referencePassed = true; });
        QTRY_VERIFY(referencePassed);
        QCOMPARE(fired.count(), 0);
    }

    void intervalOutOfRangeThrows_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<bool>("valid");
        QTest::newRow("negative") << qint64(-1000) << false;
        // One past the largest int is 2147483648 ms, which an int interval cannot hold; the
        // "largest" row is the upper bound that must still be accepted.
        QTest::newRow("beyond 32 bits") << qint64(std::numeric_limits<std::int32_t>::max()) + 1 << false;
        QTest::newRow("largest") << qint64(std::numeric_limits<std::int32_t>::max()) << true;
        QTest::newRow("zero") << qint64(0) << true;
    }

    void intervalOutOfRangeThrows()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(bool, valid);
        RefreshTimer timer;
        // A distinct starting interval of 300000 lets the rejected rows show that the failed call
        // left the previous value in place.
        timer.setInterval(std::chrono::milliseconds(300000));
        if (valid) {
            timer.setInterval(std::chrono::milliseconds(milliseconds));
            // interval() returns an int, widened here to qint64 to compare with the row.
            QCOMPARE(qint64(timer.interval()), milliseconds);
        } else {
            QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                                     timer.setInterval(std::chrono::milliseconds(milliseconds)));
            QCOMPARE(timer.interval(), 300000);
        }
    }
};

QTEST_GUILESS_MAIN(tst_RefreshTimer)
#include "tst_RefreshTimer.moc"
