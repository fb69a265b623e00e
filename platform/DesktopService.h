#pragma once

#include "picture/WallpaperStyle.h"

#include <memory>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <stdexcept>

// The desktop's wallpaper service. A reference lives for one operation: created, given its calls in
// order (setWallpaper, setWallpaperOptions, applyChanges) and released.
struct WallpaperOptions
{
    WallpaperStyle style = WallpaperStyle::Center;
};

// A monitor as the window system lays it out: its output's name (e.g. "DP-1") and where it lies on the
// whole desktop, in the window system's coordinates (device pixels, except on a Wayland compositor that
// lays its outputs out in their scale).
struct Monitor
{
    QString name;
    QRect geometry;
};

// One monitor's own picture, when each monitor shows its own pictures.
struct MonitorWallpaper
{
    Monitor monitor;
    QString file;
    WallpaperStyle style = WallpaperStyle::Center;
};

class DesktopUnavailable : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class DesktopService
{
public:
    virtual ~DesktopService() = default;
    virtual void setWallpaper(const QString& path) = 0;

    // A service that paints the screen itself, rather than handing the file to the desktop, takes the
    // picture ready for its screen: it gives the screen's size here, and is handed the picture composed
    // for that size through setWallpaperPicture in place of setWallpaper. Empty for a service that takes
    // the file.
    virtual QSize paintedScreenSize() { return {}; }
    // Where each monitor lies on that screen, when it has more than one: each shows the whole picture.
    virtual QList<QRect> paintedMonitors() { return {}; }
    // Throws std::logic_error in a service that takes the file.
    virtual void setWallpaperPicture(const QImage& screenPicture);
    // Whether the desktop takes each monitor's own picture itself (setMonitorWallpapers). Where it does
    // not, each monitor's picture is composed into one picture of the whole desktop, handed over with
    // WallpaperStyle::Span: as a file through setWallpaper, or through setWallpaperPicture by a service
    // that paints the screen itself.
    virtual bool takesEachMonitor() { return false; }
    // Every connected monitor's picture at once, followed by applyChanges(). A monitor the desktop does
    // not know is skipped. Throws std::logic_error where takesEachMonitor() is false.
    virtual void setMonitorWallpapers(const QList<MonitorWallpaper>& wallpapers);

    virtual void setWallpaperOptions(const WallpaperOptions& options) = 0;
    // Saves the options and shows the wallpaper, even when nothing changed since the last apply.
    virtual void applyChanges() = 0;
};

inline void DesktopService::setWallpaperPicture(const QImage&)
{
    throw std::logic_error("This wallpaper service takes picture files, not pictures");
}

inline void DesktopService::setMonitorWallpapers(const QList<MonitorWallpaper>&)
{
    throw std::logic_error("This wallpaper service takes one picture for all monitors");
}

class DesktopServiceFactory
{
public:
    virtual ~DesktopServiceFactory() = default;
    // Throws DesktopUnavailable when no desktop can be reached.
    virtual std::unique_ptr<DesktopService> create() = 0;

    // Why the session's desktop offers no wallpaper service at all, for as long as the program runs
    // (e.g. a Wayland desktop that lets no other program set its wallpaper); empty where it offers one,
    // even one that cannot be reached at the moment.
    virtual QString whyNoWallpaperService() { return {}; }
};
