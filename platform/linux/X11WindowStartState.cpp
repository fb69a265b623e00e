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

bool X11WindowStartState::keepAbove(QWindow& window, bool above)
{
    Display* display = x11Display();
    if (display == nullptr) {
        return false;
    }
    if (!window.isVisible()) {
        return true;
    }
    // EWMH: a mapped window asks the window manager, which answers by setting the property.
    constexpr long Remove = 0;
    constexpr long Add = 1;
    constexpr long SourceApplication = 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.winId();
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = above ? Add : Remove;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
    event.xclient.data.l[3] = SourceApplication;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
    return true;
}
