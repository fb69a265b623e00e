#include "platform/linux/X11WindowStartState.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib's macros (Bool, Status, None) clash with Qt's headers, so Qt comes first.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

Display* x11Display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->display();
}

} // namespace

void X11WindowStartState::forgetMinimizedStart(QWindow& window)
{
    Display* display = x11Display();
    if (display == nullptr) {
        return;
    }
    XWMHints* hints = XGetWMHints(display, window.winId());
    if (hints == nullptr) {
        return;
    }
    if ((hints->flags & StateHint) != 0 && hints->initial_state != NormalState) {
        hints->initial_state = NormalState;
        XSetWMHints(display, window.winId(), hints);
        // Qt's own requests go out on the same connection; this one must reach the server first.
        XFlush(display);
    }
    XFree(hints);
}

bool X11WindowStartState::mapMinimizedWhenShown(QWindow& window)
{
    Display* display = x11Display();
    if (display == nullptr) {
        return false;
    }
    XWMHints* hints = XGetWMHints(display, window.winId());
    if (hints == nullptr) {
        hints = XAllocWMHints();
        if (hints == nullptr) {
            return false;
        }
    }
    hints->flags |= StateHint;
    hints->initial_state = IconicState;
    XSetWMHints(display, window.winId(), hints);
    // Qt's map request goes out on the same connection; this one must reach the server first.
    XFlush(display);
    XFree(hints);
    return true;
}
