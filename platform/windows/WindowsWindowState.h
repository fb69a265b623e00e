#pragma once

#include "platform/WindowStartState.h"

// Windows keeps no start state apart from the one Qt shows a window in, and keeps a window above the
// others by its place in the z-order (HWND_TOPMOST), which needs no new native window.
class WindowsWindowState final : public WindowStartState
{
public:
    void forgetMinimizedStart(QWindow& window) override;
    bool mapMinimizedWhenShown(QWindow& window) override;
    bool keepAbove(QWindow& window, bool above) override;
};
