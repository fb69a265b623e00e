#pragma once

#include <functional>

// Every wait of the program (fades, the cycle's poll, the splash hold) goes through here, so a test
// can replace the wait and check an exact sequence of steps without sleeping through it.
namespace Pacing {

using PauseFunction = std::function<void(int milliseconds)>;

// Keeps the user interface alive for the given time: pending events are processed while waiting.
void pause(int milliseconds);

// Processes the events that are pending now, once.
void processPendingEvents();

// Replaces the wait; an empty function restores the real one. Returns the previous function.
PauseFunction setPauseFunction(PauseFunction function);

} // namespace Pacing
