#include "pacing/Pacing.h"

#include <mutex>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace Pacing {

struct WakeUp::State
{
    std::mutex mutex;
    bool rung = false;
    // The loop of the pause that waits on this bell, while it runs.
    QEventLoop* waiting = nullptr;
};

// A pause's event loop as the one that a bell ends, for as long as the pause runs.
class WaitingLoop
{
public:
    WaitingLoop(const WakeUp& wakeUp, QEventLoop& loop) : m_state(*wakeUp.m_state)
    {
        const std::lock_guard lock(m_state.mutex);
        m_rungAlready = m_state.rung;
        if (!m_rungAlready) {
            m_state.waiting = &loop;
        }
    }
    ~WaitingLoop()
    {
        const std::lock_guard lock(m_state.mutex);
        m_state.waiting = nullptr;
    }
    WaitingLoop(const WaitingLoop&) = delete;
    WaitingLoop& operator=(const WaitingLoop&) = delete;

    bool rungAlready() const { return m_rungAlready; }

private:
    WakeUp::State& m_state;
    bool m_rungAlready = false;
};

namespace {

void realPause(int milliseconds, const WakeUp* wakeUp);

PauseFunction& current()
{
    static PauseFunction function = realPause;
    return function;
}

int realStepWait(int milliseconds)
{
    return milliseconds;
}

StepWaitFunction& currentStepWait()
{
    static StepWaitFunction function = realStepWait;
    return function;
}

} // namespace

WakeUp::WakeUp() : m_state(std::make_shared<State>()) {}

void WakeUp::ring() const
{
    const std::lock_guard lock(m_state->mutex);
    m_state->rung = true;
    if (m_state->waiting) {
        // The loop lives on the waiting thread: the quit is posted there. A loop that has ended by
        // the time the post arrives takes the post with it.
        QMetaObject::invokeMethod(m_state->waiting, &QEventLoop::quit, Qt::QueuedConnection);
    }
}

void WakeUp::reset() const
{
    const std::lock_guard lock(m_state->mutex);
    m_state->rung = false;
}

bool WakeUp::hasRung() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->rung;
}

namespace {

void realPause(int milliseconds, const WakeUp* wakeUp)
{
    // A local event loop sleeps in the kernel until an event or the timer arrives: no busy CPU,
    // and handlers keep running during the wait, as every nested wait of the program expects.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    if (wakeUp == nullptr) {
        loop.exec();
        return;
    }
    const WaitingLoop waiting(*wakeUp, loop);
    if (waiting.rungAlready()) {
        // The work may have queued its last messages just before it rang; they run before the
        // caller looks at its result, as they would have during a full wait.
        QCoreApplication::processEvents();
        return;
    }
    loop.exec();
}

} // namespace

void pause(int milliseconds)
{
    current()(milliseconds, nullptr);
}

void pause(int milliseconds, const WakeUp& wakeUp)
{
    current()(milliseconds, &wakeUp);
}

void processPendingEvents()
{
    QCoreApplication::processEvents();
}

PauseFunction setPauseFunction(PauseFunction function)
{
    PauseFunction previous = current();
    current() = function ? std::move(function) : PauseFunction(realPause);
    return previous;
}

int stepWait(int milliseconds)
{
    return currentStepWait()(milliseconds);
}

StepWaitFunction setStepWaitFunction(StepWaitFunction function)
{
    StepWaitFunction previous = currentStepWait();
    currentStepWait() = function ? std::move(function) : StepWaitFunction(realStepWait);
    return previous;
}

} // namespace Pacing
