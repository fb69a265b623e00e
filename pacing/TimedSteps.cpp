/*
 * Steps run from a single precise timer: each event pops the front step, runs it, and restarts the
 * timer with that step's wait. An awaited step restarts the timer only from its ended callback,
 * and an empty queue at an event emits finished.
 */
#include "pacing/TimedSteps.h"

#include "pacing/Pacing.h"

#include <QTimerEvent>

TimedSteps::TimedSteps(QObject* parent) : QObject(parent) {}

void TimedSteps::add(std::function<void()> step, int waitAfter)
{
    m_steps.push_back({std::move(step), {}, waitAfter});
}

void TimedSteps::addAwaited(std::function<void(const std::function<void()>& ended)> step, int waitAfter)
{
    m_steps.push_back({{}, std::move(step), waitAfter});
}

void TimedSteps::start()
{
    m_running = true;
    scheduleNext(0);
}

void TimedSteps::stop()
{
    m_running = false;
    ++m_stops;
    m_timer.stop();
    m_steps.clear();
}

void TimedSteps::scheduleNext(int wait)
{
    // A fade's 50 ms steps are what the eye sees: a coarse timer would let them drift by a few ms.
    m_timer.start(wait > 0 ? Pacing::stepWait(wait) : 0, Qt::PreciseTimer, this);
}

void TimedSteps::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    m_timer.stop();
    if (m_steps.empty()) {
        m_running = false;
        Q_EMIT finished();
        return;
    }
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    if (step.awaitedAction) {
        // The callback goes on only if the object still exists, is running, and has not been
        // stopped since, so a late ended after stop() or a restart does nothing.
        step.awaitedAction([self = QPointer<TimedSteps>(this), stops = m_stops, wait = step.waitAfter] {
            if (self && self->m_running && self->m_stops == stops) {
                self->scheduleNext(wait);
            }
        });
        return;
    }
    step.action();
    // The step may have called stop(); then no timer starts.
    if (m_running) {
        scheduleNext(step.waitAfter);
    }
}
