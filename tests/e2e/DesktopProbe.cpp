/*
 * Answers end-to-end tests' questions about an X11 desktop through the single Xlib connection the
 * probe owns. It walks the window tree, reads properties set by the window manager and by
 * programs, samples root-window pixels, and sends client messages like those of a window manager
 * or pager. Most queries go through windowProperty, which returns 32-bit items as unsigned longs,
 * or an empty list when the property is missing or has another format. No method checks for a null
 * display, so isOpen() must be true before any query. The error handler installed at construction
 * swallows every X error, so failed requests show up only as empty, zero or invalid results.
 */
#include "e2e/DesktopProbe.h"

// Xlib's macros (Bool, Status, None) clash with Qt's headers, so Qt comes first.
#include <bit>
#include <QDeadlineTimer>
#include <QTest>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Windows come and go while the probe walks the tree; a window that vanished between two requests is
// no fault of the program under test, and Xlib's default handler would end the test process.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

int channel(unsigned long pixel, unsigned long mask)
{
    // A visual without this channel gives 0. This also keeps the shifts below from using the full
    // width of the type.
    if (mask == 0) {
        return 0;
    }
    // Example: a 16-bit visual's red mask 0xF800 and pixel 0xF800 give value 31 and maximum 31,
    // hence 255. Channels of any width are stretched to 0–255.
    const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
    const unsigned long maximum = mask >> std::countr_zero(mask);
    return static_cast<int>(value * 255 / maximum);
}

} // namespace

void DesktopProbe::DisplayCloser::operator()(_XDisplay* display) const
{
    XCloseDisplay(display);
}

DesktopProbe::DesktopProbe(const QString& displayName)
    : m_display(XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.toLocal8Bit().constData()))
{
    // The handler is process-wide and stays installed after the probe is destroyed.
    XSetErrorHandler(ignoreErrors);
}

DesktopProbe::~DesktopProbe() = default;

QSize DesktopProbe::screenSize() const
{
    Display* display = m_display.get();
    return QSize(DisplayWidth(display, DefaultScreen(display)),
                 DisplayHeight(display, DefaultScreen(display)));
}

bool DesktopProbe::windowManagerRunning() const
{
    // Any 32-bit value on the root counts; the window it names is not checked.
    return !windowProperty(DefaultRootWindow(m_display.get()), "_NET_SUPPORTING_WM_CHECK").isEmpty();
}

bool DesktopProbe::windowManagerStarted() const
{
    return !windowProperty(DefaultRootWindow(m_display.get()), "_NET_WORKAREA").isEmpty();
}

bool DesktopProbe::trayHostRunning() const
{
    Display* display = m_display.get();
    // Only screen 0's tray selection is asked, whatever the default screen is.
    return XGetSelectionOwner(display, XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False)) != None;
}

QColor DesktopProbe::screenColour(QPoint point) const
{
    Display* display = m_display.get();
    // A 1×1 grab of the root window. A point off the screen makes the request fail, the error is
    // swallowed, and the result is an invalid QColor.
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), point.x(), point.y(), 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return QColor();
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const QColor colour(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                        channel(pixel, image->blue_mask));
    // The image is freed only after its pixel and masks have been read.
    XDestroyImage(image);
    return colour;
}

QList<DesktopProbe::WindowId> DesktopProbe::allWindows() const
{
    Display* display = m_display.get();
    QList<WindowId> found;
    // Depth-first walk using pending as a stack. The root itself never enters found, only its
    // descendants, each once, in the order their parents are queried.
    QList<WindowId> pending{DefaultRootWindow(display)};
    while (!pending.isEmpty()) {
        const WindowId parent = pending.takeLast();
        Window root = 0;
        Window parentOfParent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // A window destroyed after it was queued makes XQueryTree fail. Its children are skipped,
        // but the window itself stays in found.
        if (XQueryTree(display, parent, &root, &parentOfParent, &children, &count) == 0) {
            continue;
        }
        for (unsigned int index = 0; index < count; ++index) {
            found.append(children[index]);
            pending.append(children[index]);
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return found;
}

QList<DesktopProbe::WindowId> DesktopProbe::windowProperty(WindowId window, const char* property) const
{
    Display* display = m_display.get();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    QList<WindowId> values;
    // At most 4096 32-bit units are read, and anything beyond them is dropped. Passing False
    // leaves the property on the window.
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 4096, False,
                           AnyPropertyType, &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr) {
        // Xlib hands 32-bit properties back as longs, sign-extended: 0xFFFFFFFF (full opacity, say)
        // would come back as all ones of a 64-bit long.
        if (format == 32) {
            // The data is stepped in unsigned longs, not 32-bit words, because Xlib stores
            // format-32 items that way. Format-8 and format-16 properties yield an empty list.
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long index = 0; index < count; ++index) {
                values.append(items[index] & 0xFFFFFFFFUL);
            }
        }
        XFree(data);
    }
    return values;
}

QList<DesktopProbe::WindowId> DesktopProbe::windowsOfProcess(qint64 pid) const
{
    QList<WindowId> windows;
    for (const WindowId window : allWindows()) {
        // Only the first item is compared. Windows without the property, such as window-manager
        // frames, are skipped.
        const QList<WindowId> owner = windowProperty(window, "_NET_WM_PID");
        if (!owner.isEmpty() && static_cast<qint64>(owner.first()) == pid) {
            windows.append(window);
        }
    }
    return windows;
}

QList<DesktopProbe::WindowId> DesktopProbe::windowsOfClassInstance(const QString& instance) const
{
    QList<WindowId> windows;
    for (const WindowId window : allWindows()) {
        XClassHint hint{};
        // Both class strings are Xlib allocations, freed after every successful call whether or
        // not the name matched.
        if (XGetClassHint(m_display.get(), window, &hint) != 0) {
            if (hint.res_name != nullptr && QString::fromLocal8Bit(hint.res_name) == instance) {
                windows.append(window);
            }
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    return windows;
}

QList<DesktopProbe::WindowId> DesktopProbe::viewableWindowsOfProcess(qint64 pid) const
{
    QList<WindowId> windows;
    for (const WindowId window : windowsOfProcess(pid)) {
        if (isViewable(window)) {
            windows.append(window);
        }
    }
    return windows;
}

bool DesktopProbe::isViewable(WindowId window) const
{
    XWindowAttributes attributes{};
    // An unmapped window, or one with an unmapped ancestor, is not IsViewable. A vanished window
    // fails the call and gives false.
    return XGetWindowAttributes(m_display.get(), window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

bool DesktopProbe::isMinimized(WindowId window) const
{
    const QList<WindowId> state = windowProperty(window, "WM_STATE");
    // The first item of WM_STATE holds the ICCCM state, compared here with Xlib's IconicState.
    return !state.isEmpty() && state.first() == IconicState;
}

bool DesktopProbe::isKeptAbove(WindowId window) const
{
    // Interning with False creates the atom if needed, so the comparison works even before any
    // window uses it.
    const auto above = static_cast<WindowId>(XInternAtom(m_display.get(), "_NET_WM_STATE_ABOVE", False));
    return windowProperty(window, "_NET_WM_STATE").contains(above);
}

double DesktopProbe::opacity(WindowId window) const
{
    const QList<WindowId> opacity = windowProperty(window, "_NET_WM_WINDOW_OPACITY");
    // Full opacity is 0xffffffff, so 0x7fffffff reads as about 0.5.
    return opacity.isEmpty() ? 1.0 : static_cast<double>(opacity.first()) / 0xffffffffUL;
}

QRect DesktopProbe::geometry(WindowId window) const
{
    Display* display = m_display.get();
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return QRect();
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    // The window's origin is translated to root coordinates, while the size comes from its
    // attributes and excludes the border.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

QRect DesktopProbe::frameGeometry(WindowId window) const
{
    Display* display = m_display.get();
    const Window root = DefaultRootWindow(display);
    Window outermost = window;
    // Each step costs one round trip. A window directly under the root ends the loop on the first
    // pass.
    while (true) {
        Window treeRoot = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, outermost, &treeRoot, &parent, &children, &count) == 0) {
            return QRect();
        }
        if (children != nullptr) {
            XFree(children);
        }
        // A parent of 0 means outermost is the root itself, so the root's own area is returned.
        if (parent == root || parent == 0) {
            break;
        }
        outermost = parent;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, outermost, &attributes) == 0) {
        return QRect();
    }
    const int border = attributes.border_width;
    // Width and height exclude the border, so it is added on both sides. A 100×50 frame with
    // border 1 gives 102×52, placed at its position within the root.
    return QRect(attributes.x, attributes.y, attributes.width + 2 * border, attributes.height + 2 * border);
}

QRect DesktopProbe::workArea() const
{
    const QList<WindowId> area = windowProperty(DefaultRootWindow(m_display.get()), "_NET_WORKAREA");
    // _NET_WORKAREA holds x, y, width and height for each desktop; only the first desktop's four
    // values are used.
    if (area.size() < 4) {
        return QRect(QPoint(0, 0), screenSize());
    }
    return QRect(static_cast<int>(area.at(0)), static_cast<int>(area.at(1)), static_cast<int>(area.at(2)),
                 static_cast<int>(area.at(3)));
}

DesktopProbe::WindowId DesktopProbe::activeWindow() const
{
    const QList<WindowId> active = windowProperty(DefaultRootWindow(m_display.get()), "_NET_ACTIVE_WINDOW");
    // 0 also covers a window manager that does not publish the property.
    return active.isEmpty() ? 0 : active.first();
}

QString DesktopProbe::name(WindowId window) const
{
    Display* display = m_display.get();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Asked as UTF8_STRING. Only format-8 data is returned; anything else falls back to WM_NAME.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 4096, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr) {
        const QString text =
            QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
        XFree(data);
        if (format == 8) {
            return text;
        }
    }
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) != 0 && plain != nullptr) {
        // WM_NAME is read as Latin-1.
        const QString text = QString::fromLatin1(plain);
        XFree(plain);
        return text;
    }
    return QString();
}

QList<DesktopProbe::WindowId> DesktopProbe::managedWindows() const
{
    // Empty when no window manager publishes the list.
    return windowProperty(DefaultRootWindow(m_display.get()), "_NET_CLIENT_LIST");
}

void DesktopProbe::requestClose(WindowId window) const
{
    Display* display = m_display.get();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // Sent straight to the client with no event mask, so only the client's own connection receives
    // it. CurrentTime stands in for a timestamp.
    XSendEvent(display, window, False, NoEventMask, &event);
    // XFlush sends the request at once, and nothing waits for the window to react.
    XFlush(display);
}

void DesktopProbe::activate(WindowId window) const
{
    Display* display = m_display.get();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    // Source 2: a pager or task bar, which the window manager obeys without focus-stealing checks.
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the root with the substructure masks so that a window manager selecting
    // SubstructureRedirect receives it.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

void DesktopProbe::minimize(WindowId window) const
{
    Display* display = m_display.get();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_CHANGE_STATE", False);
    event.xclient.format = 32;
    // IconicState in data.l[0] is the ICCCM request to iconify the window.
    event.xclient.data.l[0] = IconicState;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

void DesktopProbe::wakeWindowManager() const
{
    Display* display = m_display.get();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = DefaultRootWindow(display);
    // The atom is interned just for this message, and no handler for it is expected.
    event.xclient.message_type = XInternAtom(display, "_TAVELIN_TEST_WAKE", False);
    event.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

std::optional<DesktopProbe::WindowId>
DesktopProbe::waitForWindow(const std::function<QList<WindowId>()>& candidates,
                            const std::function<bool(WindowId)>& wanted, int limit)
{
    // limit is in milliseconds.
    QDeadlineTimer deadline(limit);
    // The loop body runs at least once, so candidates are checked even with a limit of 0.
    do {
        for (const WindowId window : candidates()) {
            if (wanted(window)) {
                return window;
            }
        }
        // qWait keeps the test's event loop running while it waits 50 ms, so a limit of 1000
        // allows about 20 rounds.
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

std::optional<DesktopProbe::WindowId> DesktopProbe::waitForNamedWindow(qint64 pid, const QString& name,
                                                                       int limit,
                                                                       const QList<WindowId>& except) const
{
    // Both lambdas capture by reference. They run only inside waitForWindow, before this call
    // returns.
    return waitForWindow(
        [&] { return viewableWindowsOfProcess(pid); },
        [&](WindowId window) { return !except.contains(window) && this->name(window) == name; }, limit);
}
