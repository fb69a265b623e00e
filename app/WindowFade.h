#pragma once

class QWidget;

// The program's window fades: the opacity moves in steps of 10 out of 255, one step every 50 ms
// through Pacing, with the pending events processed after each step so the window repaints and the
// program stays responsive while it fades. Where the window system cannot set a window's opacity,
// there is nothing to fade and the window shows at once.

// Sets the window's opacity where the window system supports it; elsewhere leaves the window opaque.
void setWindowOpacityWhereSupported(QWidget& window, double opacity);

// From fully transparent to fully opaque: 0, 10, ..., 250, then 255.
void fadeWindowIn(QWidget& window);

// From fully opaque down to 5 out of 255: 255, 245, ..., 5. The window stays on screen, barely
// visible; closing or hiding it is the caller's choice.
void fadeWindowOut(QWidget& window);
