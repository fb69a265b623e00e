/*
 * Checks that Pacing::pause waits for the given milliseconds while still running queued events. It
 * also checks that a WakeUp bell ends the wait early, whether rung from another thread, from an
 * event handler or before the wait began. Copies of a bell captured by value ring the same bell,
 * as hasRung on the original shows afterwards.
 */
#include "pacing/Pacing.h"

#include <chrono>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <thread>

// The real wait, as the cycle uses it: a pause far longer than the test may take, so that only the
// bell can end it in time.
class tst_Pacing : public QObject
{
    Q_OBJECT

private:
    // 240000 ms is four minutes. Each check allows less than half of that, so only the bell can
    // pass them.
    static constexpr int LongPause = 240000;

private Q_SLOTS:
    void bellEndsThePauseEarly_data()
    {
        QTest::addColumn<bool>("fromWorker");
        QTest::addColumn<bool>("rungBefore");
        QTest::newRow("rung by a worker thread during the pause") << true << false;
        QTest::newRow("rung by a handler during the pause") << false << false;
        QTest::newRow("rung before the pause began") << true << true;
    }

    void bellEndsThePauseEarly()
    {
        QFETCH(bool, fromWorker);
        QFETCH(bool, rungBefore);
        const Pacing::WakeUp bell;
        std::thread worker;
        if (rungBefore) {
            bell.ring();
        } else if (fromWorker) {
            worker = std::thread([bell] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                bell.ring();
            });
        } else {
            QTimer::singleShot(20, this, [bell] { bell.ring(); });
        }

        QElapsedTimer clock;
        clock.start();
        Pacing::pause(LongPause, bell);
        const qint64 waited = clock.elapsed();
        // The worker is joined before the checks, since destroying a joinable std::thread
        // terminates the program.
        if (worker.joinable()) {
            worker.join();
        }
        QVERIFY2(waited < LongPause / 2, qPrintable(QString::number(waited)));
        QVERIFY(bell.hasRung());
    }

    void resetBellWaitsAgainAndEventsRun()
    {
        const Pacing::WakeUp bell;
        bell.ring();
        bell.reset();
        QVERIFY(!bell.hasRung());
        bool handled = false;
        QTimer::singleShot(0, this, [&handled] { handled = true; });
        QElapsedTimer clock;
        clock.start();
        // After reset the bell no longer ends the wait, so the full 30 ms passes, with 5 ms of
        // slack for timer coarseness. The zero-delay handler runs inside that wait.
        Pacing::pause(30, bell);
        QVERIFY(handled);
        QVERIFY(clock.elapsed() >= 25);
    }

    // A wait nested inside the one the bell belongs to runs to its own end; the outer wait then ends.
    void nestedPauseIsNotCutShort()
    {
        const Pacing::WakeUp bell;
        qint64 nestedWaited = -1;
        // The ring comes before the nested 60 ms pause, which has no bell of its own. The check of
        // at least 55 ms allows 5 ms of timer slack.
        QTimer::singleShot(0, this, [&] {
            bell.ring();
            QElapsedTimer clock;
            clock.start();
            Pacing::pause(60);
            nestedWaited = clock.elapsed();
        });
        QElapsedTimer clock;
        clock.start();
        Pacing::pause(LongPause, bell);
        QVERIFY2(nestedWaited >= 55, qPrintable(QString::number(nestedWaited)));
        QVERIFY(clock.elapsed() < LongPause / 2);
    }
};

QTEST_GUILESS_MAIN(tst_Pacing)
#include "tst_Pacing.moc"
