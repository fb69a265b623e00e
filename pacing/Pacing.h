#pragma once

#include <functional>
#include <memory>

// Every wait of the program goes through here: the waits between timed steps (fades, the splash's
// hold) and the few pauses left that keep the user interface alive in a loop of their own. A test
// can replace either and check an exact sequence of steps without sleeping through it.
namespace Pacing {

// Ends a wait early: a worker rings it when it is done, so the user-interface thread that waits for
// it goes on at once instead of at its next poll. Copies share one bell; any thread may ring it.
class WakeUp
{
public:
    WakeUp();

    // Any thread: ends the pause that waits on this bell now, or the next one at once.
    void ring() const;
    // Forgets an earlier ring, before the work that will ring it again starts.
    void reset() const;
    bool hasRung() const;

private:
    friend class WaitingLoop;
    struct State;
    std::shared_ptr<State> m_state;
};

// The wait itself: the time, and the bell that may end it early (none for a plain pause).
using PauseFunction = std::function<void(int milliseconds, const WakeUp* wakeUp)>;

// Keeps the user interface alive for the given time: pending events are processed while waiting.
void pause(int milliseconds);

// As pause(), but returns as soon as wakeUp rings, or at once when it has rung already.
void pause(int milliseconds, const WakeUp& wakeUp);

// Processes the events that are pending now, once.
void processPendingEvents();

// Replaces the wait; an empty function restores the real one. Returns the previous function.
PauseFunction setPauseFunction(PauseFunction function);

// The wait after a timed step (TimedSteps): given the time asked, the time its timer really takes.
using StepWaitFunction = std::function<int(int milliseconds)>;

// The real one takes the time asked.
int stepWait(int milliseconds);

// Replaces the step wait; an empty function restores the real one. Returns the previous function.
StepWaitFunction setStepWaitFunction(StepWaitFunction function);

} // namespace Pacing
