#pragma once

class QWidget;
class TimedSteps;

// The program's window fades: the opacity moves in steps of 10 out of 255, one step every 50 ms, as
// timed steps, so the event loop runs on between them and the window repaints and answers while it
// fades. Where the window system cannot set a window's opacity, there is nothing to fade and no step
// is added: the window shows at once.

// Sets the window's opacity where the window system supports it; elsewhere leaves the window opaque.
void setWindowOpacityWhereSupported(QWidget& window, double opacity);

// Adds a fade from fully transparent to fully opaque to steps: 0, 10, ..., 250, then 255. The
// window must outlive the steps.
void addFadeIn(TimedSteps& steps, QWidget& window);

// Adds a fade from fully opaque down to 5 out of 255 to steps: 255, 245, ..., 5, the last one with
// its wait after it. The window stays on screen, barely visible; closing or hiding it is the
// caller's choice. The window must outlive the steps.
void addFadeOut(TimedSteps& steps, QWidget& window);
