#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

struct _XDisplay;

// Looks at the X desktop the way a user sees it: the colours on the screen, the windows a program has
// mapped, the windows the window manager lists (the task bar's entries). It also asks a window to
// close the way the window manager does when the user clicks the close button.
class DesktopProbe
{
public:
    using WindowId = unsigned long;

    // Opens the named display, or the one named by DISPLAY; isOpen() tells whether that worked.
    explicit DesktopProbe(const QString& displayName = QString());
    ~DesktopProbe();

    bool isOpen() const { return m_display != nullptr; }

    QSize screenSize() const;
    // A window manager has announced itself (_NET_SUPPORTING_WM_CHECK).
    bool windowManagerRunning() const;
    // The window manager has finished starting: it has announced the work area, the last thing
    // openbox does before it handles windows.
    bool windowManagerStarted() const;
    // A tray host owns the system tray selection of the first screen.
    bool trayHostRunning() const;

    // What the screen shows at this point (the wallpaper where no window covers it).
    QColor screenColour(QPoint point) const;

    // Every window, at any depth, whose _NET_WM_PID is this process.
    QList<WindowId> windowsOfProcess(qint64 pid) const;
    // Every window, at any depth, whose WM_CLASS instance name is this.
    QList<WindowId> windowsOfClassInstance(const QString& instance) const;
    // The windows of this process that are mapped and viewable.
    QList<WindowId> viewableWindowsOfProcess(qint64 pid) const;

    bool isViewable(WindowId window) const;
    // The window manager holds the window minimised (WM_STATE IconicState).
    bool isMinimized(WindowId window) const;
    // The window manager keeps the window above the others (_NET_WM_STATE_ABOVE).
    bool isKeptAbove(WindowId window) const;
    // The window's opacity as the window manager reads it (_NET_WM_WINDOW_OPACITY), 1.0 when unset.
    double opacity(WindowId window) const;
    // The window's own area (without the frame the window manager adds), in screen coordinates.
    QRect geometry(WindowId window) const;
    // The area of the window's frame: its ancestor just below the root window, where a reparenting
    // window manager has put it; the window itself where it has none.
    QRect frameGeometry(WindowId window) const;
    // The screen less the panels and docks, as the window manager announces it (_NET_WORKAREA);
    // the whole screen where it announces none.
    QRect workArea() const;
    // The window the window manager has given the focus (_NET_ACTIVE_WINDOW), 0 for none.
    WindowId activeWindow() const;
    // _NET_WM_NAME, or WM_NAME when that is missing.
    QString name(WindowId window) const;
    // The windows the window manager manages (_NET_CLIENT_LIST): those with a task-bar entry.
    QList<WindowId> managedWindows() const;

    // Polls (processing the test's events) until one of the candidates is wanted, or the time is up.
    static std::optional<WindowId> waitForWindow(const std::function<QList<WindowId>()>& candidates,
                                                 const std::function<bool(WindowId)>& wanted, int limit);
    // A viewable window of the process with exactly this name that is not among those given.
    std::optional<WindowId> waitForNamedWindow(qint64 pid, const QString& name, int limit,
                                               const QList<WindowId>& except = {}) const;

    // Asks the window manager to activate the window, as a click on its task-bar entry does.
    void activate(WindowId window) const;
    // Asks the window manager to minimise the window (WM_CHANGE_STATE), as its minimise button does.
    void minimize(WindowId window) const;
    // Sends the window manager a message it has no use for. A window manager that was stopped can
    // sleep on with events it had read but not handled; any new event wakes it.
    void wakeWindowManager() const;
    // Sends WM_DELETE_WINDOW, as the window manager does for the close button or Alt+F4.
    void requestClose(WindowId window) const;

private:
    struct DisplayCloser
    {
        void operator()(_XDisplay* display) const;
    };

    QList<WindowId> allWindows() const;
    QList<WindowId> windowProperty(WindowId window, const char* property) const;

    std::unique_ptr<_XDisplay, DisplayCloser> m_display;
};
