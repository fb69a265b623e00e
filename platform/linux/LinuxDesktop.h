#pragma once

#include "platform/DesktopService.h"

#include <functional>
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>

// What the session tells about the desktop it runs.
struct DesktopSessionFacts
{
    QString currentDesktop{};      // XDG_CURRENT_DESKTOP, e.g. "ubuntu:GNOME"
    QString desktopSession{};      // DESKTOP_SESSION, e.g. "plasma"
    QStringList runningPrograms{}; // names of the session's processes; only needed when both above are empty
    QString windowPlatform{}; // Qt's platform plug-in ("xcb", "wayland", "offscreen"); empty without a GUI
    QString sessionType{};    // XDG_SESSION_TYPE, e.g. "x11", "wayland", "tty"
    bool hasWaylandDisplay = false; // WAYLAND_DISPLAY is set
    bool hasDisplay = false;        // DISPLAY is set, which Xwayland does in Wayland sessions too
    bool hasSessionBus = false;     // a session bus can be reached
    bool hasSwaySocket = false;     // SWAYSOCK is set: sway's IPC can be reached
};

enum class WallpaperBackend
{
    Gnome,
    Cinnamon,
    Mate,
    Kde,
    Xfce,
    Sway,
    X11Root,
    Unavailable
};

// What ties a process to a session, from its environment.
struct ProcessSession
{
    QString sessionId{};      // XDG_SESSION_ID, which the login manager gives every process of a login
    QString display{};        // DISPLAY
    QString waylandDisplay{}; // WAYLAND_DISPLAY
};

// The names of this user's programs that run in the session, read from a folder laid out as /proc:
// they tell which desktop the session runs, and another session's desktop (a second login, a test's
// own display beside this one) is not this one's.
QStringList sessionPrograms(const QString& processFolder, const ProcessSession& session);

// Which wallpaper service fits the session. sway is asked through its own socket. A desktop whose
// settings live behind the session bus needs that bus, on X11 and Wayland alike. Without one, a plain X11
// root picture is the fallback, but only where the program itself draws on an X server: under Wayland the
// root window that Xwayland offers is never seen.
WallpaperBackend chooseWallpaperBackend(const DesktopSessionFacts& facts);

// The facts of the session this program runs in.
DesktopSessionFacts currentDesktopSessionFacts();

// Creates the wallpaper service of the session the program runs in, chosen once, on the first
// operation.
//
// The X11 root back end gets a new service, with its own X connection, for each operation, as every X11
// wallpaper setter does: the next setter (this program or another) frees the shown picture by ending
// the client that made it, which must therefore be a finished connection whose resources the server
// kept. Were the connection kept open instead, another setter would end it under the running program,
// and Xlib ends a program whose connection breaks.
class LinuxDesktopFactory final : public DesktopServiceFactory
{
public:
    using SessionReader = std::function<DesktopSessionFacts()>;

    LinuxDesktopFactory();
    // Where the session's facts come from, for tests.
    explicit LinuxDesktopFactory(SessionReader readSession);

    // Throws DesktopUnavailable when no desktop can be reached or its settings tool is missing.
    std::unique_ptr<DesktopService> create() override;
    QString whyNoWallpaperService() override;

private:
    struct Choice
    {
        WallpaperBackend backend;
        QString unavailableReason; // the error log's words when the backend is Unavailable
    };

    const Choice& choice();

    SessionReader m_readSession;
    std::optional<Choice> m_choice;
};
