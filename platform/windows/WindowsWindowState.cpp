/*
 * Windows needs no start-state bookkeeping, so the first two hooks do nothing. keepAbove moves the
 * window in or out of the topmost z-order band.
 */
#include "platform/windows/WindowsWindowState.h"

#include <QWindow>
#include <windows.h>

void WindowsWindowState::forgetMinimizedStart(QWindow&) {}

bool WindowsWindowState::mapMinimizedWhenShown(QWindow&)
{
    return false;
}

bool WindowsWindowState::keepAbove(QWindow& window, bool above)
{
    const auto handle = reinterpret_cast<HWND>(window.winId());
    // Position, size and activation are left alone. The result is whether SetWindowPos succeeded.
    return SetWindowPos(handle, above ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) != 0;
}
