#include "pacing/Pacing.h"

#include <QEventLoop>
#include <QTimer>

namespace Pacing {

namespace {

void realPause(int milliseconds)
{
    // A local event loop sleeps in the kernel until an event or the timer arrives: no busy CPU,
    // and handlers keep running during the wait, as every nested wait of the program expects.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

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

void pause(int milliseconds)
{
    current()(milliseconds);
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
