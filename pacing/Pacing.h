#pragma once

#include <functional>
#include <memory>

// Every wait of the program (fades, the cycle's poll, the splash hold) goes through here, so a test
// can replace the wait and check an exact sequence of steps without sleeping through it.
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

} // namespace Pacing
