#include "pacing/Pacing.h"
#include "pacing/TimedSteps.h"

#include <QtTest>

class tst_TimedSteps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The steps run in order, none inside start; each wait goes through the step wait, and what a
    // step posts is handled before the next step runs.
    void stepsRunInOrderWithTheEventLoopBetween()
    {
        QList<int> waits;
        const Pacing::StepWaitFunction previous = Pacing::setStepWaitFunction([&waits](int milliseconds) {
            waits.append(milliseconds);
            return 0;
        });
        const auto restore = qScopeGuard([&previous] { Pacing::setStepWaitFunction(previous); });
        QStringList seen;
        TimedSteps steps;
        QSignalSpy finished(&steps, &TimedSteps::finished);
        steps.add(
            [&] {
                seen.append(QStringLiteral("first"));
                QMetaObject::invokeMethod(
                    this, [&seen] { seen.append(QStringLiteral("posted by the first")); },
                    Qt::QueuedConnection);
            },
            50);
        steps.add([&] {
            seen.append(QStringLiteral("second"));
            steps.add([&seen] { seen.append(QStringLiteral("added by the second")); }, 5000);
        });
        steps.start();
        QVERIFY(seen.isEmpty());
        QVERIFY(steps.isRunning());

        QVERIFY(finished.wait(60000));
        QCOMPARE(seen, QStringList({QStringLiteral("first"), QStringLiteral("posted by the first"),
                                    QStringLiteral("second"), QStringLiteral("added by the second")}));
        QCOMPARE(waits, QList<int>({50, 5000}));
        QCOMPARE(finished.size(), 1);
        QVERIFY(!steps.isRunning());
    }

    void awaitedStepGoesOnWhenItHasEnded_data()
    {
        QTest::addColumn<bool>("stoppedFirst");
        QTest::newRow("ended") << false;
        QTest::newRow("stopped before it ended") << true;
    }

    // The sequence holds at an awaited step, the event loop running on, until the step says it has
    // ended; a stop meanwhile drops the rest for good.
    void awaitedStepGoesOnWhenItHasEnded()
    {
        QFETCH(bool, stoppedFirst);
        TimedSteps steps;
        QSignalSpy finished(&steps, &TimedSteps::finished);
        std::function<void()> ended;
        bool after = false;
        steps.addAwaited([&ended](const std::function<void()>& stepEnded) { ended = stepEnded; });
        steps.add([&after] { after = true; });
        steps.start();
        QVERIFY(QTest::qWaitFor([&ended] { return bool(ended); }, 60000));
        bool posted = false;
        QMetaObject::invokeMethod(
            this, [&posted] { posted = true; }, Qt::QueuedConnection);
        QVERIFY(QTest::qWaitFor([&posted] { return posted; }, 60000));
        QVERIFY(!after);
        QVERIFY(steps.isRunning());

        if (stoppedFirst) {
            steps.stop();
        }
        ended();
        if (!stoppedFirst) {
            QVERIFY(finished.wait(60000));
            QVERIFY(after);
            return;
        }
        // A step scheduled by ended() would come before this timer, made after it.
        bool later = false;
        QTimer::singleShot(0, this, [&later] { later = true; });
        QVERIFY(QTest::qWaitFor([&later] { return later; }, 60000));
        QVERIFY(!after);
        QVERIFY(finished.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_TimedSteps)
#include "tst_TimedSteps.moc"
