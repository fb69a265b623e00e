#pragma once

#include "platform/DesktopService.h"
#include "platform/linux/DesktopCommand.h"
#include "platform/linux/WallpaperCopies.h"

#include <optional>
#include <QList>
#include <QString>

// Sets the wallpaper of XFCE through xfconf: xfdesktop keeps one picture and one style per monitor and
// workspace, and every one of them is set. Each monitor can also be given its own picture: xfdesktop
// names a monitor's settings after its RandR output ("monitorDP-1"), or, in older releases and where
// it knows no output names, by its number ("monitor0"), which counts the monitors from the left.
class XfceWallpaper final : public DesktopService
{
public:
    static constexpr int imageStyleCentred = 1;
    static constexpr int imageStyleStretched = 3;

    XfceWallpaper(WallpaperCopies copies,
                  DesktopCommand xfconfQuery = DesktopCommand(QStringLiteral("xfconf-query")));

    void setWallpaper(const QString& path) override;
    void setWallpaperOptions(const WallpaperOptions& options) override;
    void applyChanges() override;

    bool takesEachMonitor() override { return true; }
    void setMonitorWallpapers(const QList<MonitorWallpaper>& wallpapers) override;

private:
    void setEvery(const QStringList& properties, const QString& ending, const QString& value) const;
    QStringList backdropProperties() const;
    void applyMonitorWallpapers(const QStringList& properties) const;

    WallpaperCopies m_copies;
    DesktopCommand m_xfconfQuery;
    std::optional<QString> m_wallpaper;
    std::optional<WallpaperOptions> m_options;
    std::optional<QList<MonitorWallpaper>> m_monitorWallpapers;
};
