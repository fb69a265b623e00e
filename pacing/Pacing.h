#pragma once

#include <functional>

// The waits between timed steps (fades, the splash's hold, the creation sequence). A test can replace
// them and check an exact sequence of steps without sleeping through it.
namespace Pacing {

// The wait after a timed step (TimedSteps): given the time asked, the time its timer really takes.
using StepWaitFunction = std::function<int(int milliseconds)>;

// The real one takes the time asked.
int stepWait(int milliseconds);

// Replaces the step wait; an empty function restores the real one. Returns the previous function.
StepWaitFunction setStepWaitFunction(StepWaitFunction function);

} // namespace Pacing
