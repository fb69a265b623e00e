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
    QStringList runningPrograms{}; // names of the user's processes; only needed when both above are empty
    QString windowPlatform{}; // Qt's platform plug-in ("xcb", "wayland", "offscreen"); empty without a GUI
    QString sessionType{};    // XDG_SESSION_TYPE, e.g. "x11", "wayland", "tty"
    bool hasWaylandDisplay = false; // WAYLAND_DISPLAY is set
    bool hasDisplay = false;        // DISPLAY is set, which Xwayland does in Wayland sessions too
    bool hasSessionBus = false;     // a session bus can be reached
};

enum class WallpaperBackend
{
    Gnome,
    Cinnamon,
    Mate,
    Kde,
    Xfce,
    X11Root,
    Unavailable
};

// Which wallpaper service fits the session. A desktop whose settings live behind the session bus
// needs that bus, on X11 and Wayland alike. Without one, a plain X11 root picture is the fallback, but
// only where the program itself draws on an X server: under Wayland the root window that Xwayland
// offers is never seen.
WallpaperBackend chooseWallpaperBackend(const DesktopSessionFacts& facts);

// The facts of the session this program runs in.
DesktopSessionFacts currentDesktopSessionFacts();

// Creates the wallpaper service of the session the program runs in. The session is looked at once, on
// the first operation. The X11 root back end is kept for the factory's life, so that every operation
// shares one connection to the X server.
class LinuxDesktopFactory final : public DesktopServiceFactory
{
public:
    using SessionReader = std::function<DesktopSessionFacts()>;
    using RootWallpaperMaker = std::function<std::unique_ptr<DesktopService>()>;

    LinuxDesktopFactory();
    // Where the session's facts and the X11 root back end come from, for tests.
    LinuxDesktopFactory(SessionReader readSession, RootWallpaperMaker makeRootWallpaper);

    // Throws DesktopUnavailable when no desktop can be reached or its settings tool is missing.
    std::unique_ptr<DesktopService> create() override;

private:
    struct Choice
    {
        WallpaperBackend backend;
        QString unavailableReason; // the error log's words when the backend is Unavailable
    };

    const Choice& choice();
    std::unique_ptr<DesktopService> rootWallpaper();

    SessionReader m_readSession;
    RootWallpaperMaker m_makeRootWallpaper;
    std::optional<Choice> m_choice;
    std::shared_ptr<DesktopService> m_rootWallpaper;
};
