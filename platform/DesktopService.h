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

    virtual void setWallpaperOptions(const WallpaperOptions& options) = 0;
    // Saves the options and shows the wallpaper, even when nothing changed since the last apply.
    virtual void applyChanges() = 0;
};

inline void DesktopService::setWallpaperPicture(const QImage&)
{
    throw std::logic_error("This wallpaper service takes picture files, not pictures");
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
