#pragma once

#include "platform/DesktopService.h"

#include <memory>
#include <QString>
#include <QStringList>

// What the session tells about the desktop it runs.
struct DesktopSessionFacts
{
    QString currentDesktop;      // XDG_CURRENT_DESKTOP, e.g. "ubuntu:GNOME"
    QString desktopSession;      // DESKTOP_SESSION, e.g. "plasma"
    QStringList runningPrograms; // names of the user's processes; only needed when both above are empty
    bool hasDisplay = false;     // DISPLAY is set
    bool hasSessionBus = false;  // a session bus can be reached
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
// needs that bus; without it, a plain X11 root picture is the fallback.
WallpaperBackend chooseWallpaperBackend(const DesktopSessionFacts& facts);

// The facts of the session this program runs in.
DesktopSessionFacts currentDesktopSessionFacts();

// Creates the wallpaper service of the session the program runs in, chosen anew for each operation.
class LinuxDesktopFactory final : public DesktopServiceFactory
{
public:
    // Throws DesktopUnavailable when no desktop can be reached or its settings tool is missing.
    std::unique_ptr<DesktopService> create() override;
};
