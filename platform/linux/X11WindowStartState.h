#pragma once

#include "platform/WindowStartState.h"

// The initial state in a window's WM_HINTS, and the EWMH states the window manager keeps. Outside
// X11 (Wayland, offscreen) there are none.
class X11WindowStartState final : public WindowStartState
{
public:
    void forgetMinimizedStart(QWindow& window) override;
    bool mapMinimizedWhenShown(QWindow& window) override;
    bool keepAbove(QWindow& window, bool above) override;
};
