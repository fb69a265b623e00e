#pragma once

#include "platform/DesktopService.h"
#include "platform/linux/DesktopCommand.h"
#include "platform/linux/WallpaperCopies.h"

#include <optional>
#include <QList>
#include <QString>

// The picture's path as one argument of a sway command. sway hands that argument to wordexp(), which
// would run a command substitution or split the path at a blank, so every character that is not plainly
// part of a name is escaped for wordexp, and the whole is quoted for sway's own parser. Throws
// std::runtime_error for a path with control characters, which neither can carry.
QString swayPathArgument(const QString& path);

// Sets the wallpaper of sway (and the wlroots desktops that share its IPC) with `swaymsg output * bg`:
// every output shows the whole picture, stretched or centred on its own. Each output can also be given
// its own picture (`swaymsg output <name> bg`).
class SwayWallpaper final : public DesktopService
{
public:
    SwayWallpaper(WallpaperCopies copies, DesktopCommand swaymsg = DesktopCommand(QStringLiteral("swaymsg")));

    void setWallpaper(const QString& path) override;
    void setWallpaperOptions(const WallpaperOptions& options) override;
    void applyChanges() override;

    bool takesEachMonitor() override { return true; }
    void setMonitorWallpapers(const QList<MonitorWallpaper>& wallpapers) override;

private:
    void runOnOutput(const QString& output, const QStringList& background) const;
    // The name sway knows each monitor by (empty for one it does not know), in the same order.
    QStringList outputNames(const QList<MonitorWallpaper>& wallpapers) const;
    void applyMonitorWallpapers() const;

    WallpaperCopies m_copies;
    DesktopCommand m_swaymsg;
    std::optional<QString> m_wallpaper;
    WallpaperOptions m_options;
    std::optional<QList<MonitorWallpaper>> m_monitorWallpapers;
};
