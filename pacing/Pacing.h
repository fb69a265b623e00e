#pragma once

#include <functional>

// Every wait of the program goes through here: the waits between timed steps (fades, the splash's
// hold) and the few pauses left that keep the user interface alive in a loop of their own. A test
// can replace either and check an exact sequence of steps without sleeping through it.
namespace Pacing {

// The pause itself, given its time.
using PauseFunction = std::function<void(int milliseconds)>;

// Keeps the user interface alive for the given time: pending events are processed while waiting.
void pause(int milliseconds);

// Replaces the pause; an empty function restores the real one. Returns the previous function.
PauseFunction setPauseFunction(PauseFunction function);

// The wait after a timed step (TimedSteps): given the time asked, the time its timer really takes.
using StepWaitFunction = std::function<int(int milliseconds)>;

// The real one takes the time asked.
int stepWait(int milliseconds);

// Replaces the step wait; an empty function restores the real one. Returns the previous function.
StepWaitFunction setStepWaitFunction(StepWaitFunction function);

} // namespace Pacing
