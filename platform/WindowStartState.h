#pragma once

class QWindow;

// The state a window starts in when it is shown, and states kept while it shows, as the window system
// keeps them apart from Qt's own.
class WindowStartState
{
public:
    virtual ~WindowStartState() = default;

    // A window that was minimised and then hidden keeps the minimised state as the state it is to
    // start in when it is shown again (on X11, the initial state of its WM_HINTS, which Qt sets on
    // minimising and only resets after it has asked for the window to be mapped). A window manager
    // that reads it first maps the window minimised, and a "show" does nothing a user can see. Call
    // this on the hidden window before showing it: it then starts in the normal state. Window systems
    // without such a state ignore it.
    virtual void forgetMinimizedStart(QWindow& window) = 0;

    // Has the window mapped minimised when it is next shown (on X11, by the initial state of its
    // WM_HINTS), so that the window manager never maps it in the normal state. Showing it and then
    // minimising it would: the window is briefly mapped normal, and Qt restores a window that it
    // moves or resizes in the meantime. Call this after the window was created and before it is
    // shown. Returns false where the window system has no such state; minimise the shown window there.
    virtual bool mapMinimizedWhenShown(QWindow& window) = 0;

    // Keeps the shown window above the others, or no longer (on X11, _NET_WM_STATE_ABOVE through the
    // window manager). Qt's own way, the WindowStaysOnTopHint flag, destroys the native window and
    // makes a new one, under a new id that window rules and tools no longer know. The state lasts
    // while the window is shown, and a hidden window is not asked: call it again once it is shown
    // anew. Returns false where the window system has no such request; set the flag there.
    virtual bool keepAbove(QWindow& window, bool above) = 0;
};
