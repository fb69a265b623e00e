#pragma once

#include "platform/WindowStartState.h"

// The initial state in a window's WM_HINTS. Outside X11 (Wayland, offscreen) there is none.
class X11WindowStartState final : public WindowStartState
{
public:
    void forgetMinimizedStart(QWindow& window) override;
    bool mapMinimizedWhenShown(QWindow& window) override;
};
