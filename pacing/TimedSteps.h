#pragma once

#include <deque>
#include <functional>
#include <QBasicTimer>
#include <QObject>
#include <QPointer>

// A sequence of steps on the thread's event loop: each step runs from a timer event once the wait
// after the step before it has passed, and the loop goes on handling every other event meanwhile, so
// nothing waits inside a step. A wait of 0 lets the events pending at that moment run first. The
// waits go through Pacing::stepWait, which a test may replace.
class TimedSteps : public QObject
{
    Q_OBJECT
public:
    explicit TimedSteps(QObject* parent = nullptr);

    // Appends a step and the wait after it, in milliseconds; also while the steps run.
    void add(std::function<void()> step, int waitAfter = 0);
    // Appends a step that has ended when it calls the function it is given, within the step or later
    // from the event loop; the wait after it starts then. A call after stop() does nothing.
    void addAwaited(std::function<void(const std::function<void()>& ended)> step, int waitAfter = 0);
    // Runs the steps from the first, once the events pending now have run.
    void start();
    // Drops the steps that have not run, also from inside a step; finished is not emitted.
    void stop();
    // From start until finished or stop.
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // The last step has run and the wait after it has passed.
    void finished();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Step
    {
        std::function<void()> action;
        std::function<void(const std::function<void()>&)> awaitedAction;
        int waitAfter = 0;
    };

    void scheduleNext(int wait);

    std::deque<Step> m_steps;
    QBasicTimer m_timer;
    bool m_running = false;
    // Counts the stops, so that an awaited step that ends after one does not go on.
    int m_stops = 0;
};
