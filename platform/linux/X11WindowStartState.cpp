#include "platform/WindowStartState.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib's macros (Bool, Status, None) clash with Qt's headers, so Qt comes first.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

void forgetMinimizedStart(QWindow& window)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr) {
        return;
    }
    Display* display = x11->display();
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
