/*
 * Holds one process-wide step wait, made on first use; stepWait forwards to it.
 */
#include "pacing/Pacing.h"

namespace Pacing {

namespace {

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

int stepWait(int milliseconds)
{
    return currentStepWait()(milliseconds);
}

StepWaitFunction setStepWaitFunction(StepWaitFunction function)
{
    StepWaitFunction previous = currentStepWait();
    // An empty function is replaced by realStepWait, so stepWait always has something to call.
    currentStepWait() = function ? std::move(function) : StepWaitFunction(realStepWait);
    return previous;
}

} // namespace Pacing
