#pragma once

#include "config/Settings.h"
#include "cycle/CycleState.h"
#include "cycle/Logs.h"
#include "picture/PictureLoader.h"
#include "platform/DesktopService.h"

#include <exception>
#include <memory>
#include <optional>
#include <QFuture>

struct CyclePicture;

// Puts the fetched picture on the desktop, and takes it away again at close. Each operation holds
// the desktop service only for its own duration; putting a picture there holds it from
// reachDesktop() until the hand-over that setDesktopWallpaper() starts has ended, while the picture
// is read for the screen it paints.
class WallpaperStep
{
public:
    // Where a desktop that takes files is handed the picture with its age drawn on it; the local
    // picture file stays as it was served, for the archive.
    inline static const QString labelledFileName = QStringLiteral("wallpaper-age.png");
    // Where a desktop that takes one file is handed the whole desktop's picture, when each monitor
    // shows its own pictures.
    inline static const QString desktopFileName = QStringLiteral("wallpaper-monitors.png");

    WallpaperStep(DesktopServiceFactory& desktop, CycleState& state, const Settings& settings, Logs& logs);
    // Waits for a hand-over still running: its service may use the factory.
    ~WallpaperStep();
    WallpaperStep(const WallpaperStep&) = delete;
    WallpaperStep& operator=(const WallpaperStep&) = delete;

    enum class Result
    {
        Done,        // the picture is on the desktop, or was not wanted there
        NoService,   // the desktop has no wallpaper service at all; the viewer and archive go on
        Unreachable, // reported: the desktop's service cannot be reached; the viewer and archive go on
        Failed       // reported: the refresh cycle ends without its later steps
    };

    // Runs after every successful download; the desktop is reached only when displayOnDesktop is
    // switched on. A desktop without a wallpaper service is told in the error log once, at the first
    // cycle that would have used it.
    Result reachDesktop();

    // The screen and style of the service reached, when it paints the screen itself: the cycle's
    // picture is to be read for it (see readCyclePicture).
    std::optional<PictureLoader::WallpaperLayout> paintedLayout() const;

    // The whole desktop's picture to compose from each monitor's own, when each monitor shows its own
    // pictures and the desktop reached takes one picture for all of them.
    std::optional<PictureLoader::DesktopComposition> desktopComposition() const;

    // The desktop reached takes the picture read for the screens (see setDesktopWallpaper), not only
    // its file: it paints the screen itself, or the picture's age is to be drawn on it.
    bool needsPicture() const;

    // Hands the desktop reached the picture read for its layout, or the file where it paints none
    // (picture may be null then unless needsPicture()), and lets the service go, all on a worker
    // thread: a screen-sized picture keeps the X server busy long enough to stall the windows. With
    // the picture's age shown, the picture handed over carries it. The future's result is the
    // hand-over's failure, or null: give it to wallpaperSet() on the UI thread. Finished at once where
    // no desktop was reached.
    QFuture<std::exception_ptr> setDesktopWallpaper(std::shared_ptr<const CyclePicture> picture);

    // Reports a failed hand-over as reachDesktop() reports its own, and tells how it ended.
    Result wallpaperSet(const std::exception_ptr& failure);

    // Leaves the desktop without a wallpaper picture, once a hand-over still running has ended: the
    // picture must not come back after the clear. A desktop that cannot be reached throws
    // DesktopUnavailable to the caller.
    void clearDesktopWallpaper();

private:
    Result reportFailure(const std::exception& error);
    // Each connected monitor's picture: its own, or where it has none the first monitor's that has one.
    QList<MonitorWallpaper> monitorWallpapers() const;
    void composeForMonitors();

    DesktopServiceFactory& m_desktop;
    CycleState& m_state;
    const Settings& m_settings;
    Logs& m_logs;
    std::unique_ptr<DesktopService> m_service;
    WallpaperOptions m_options;
    std::optional<PictureLoader::WallpaperLayout> m_paintedLayout;
    // Chosen as the desktop is reached: each monitor's picture goes to the desktop, one by one or
    // composed into one.
    bool m_eachMonitor = false;
    std::optional<PictureLoader::DesktopComposition> m_composition;
    // Chosen as the desktop is reached, so an apply while the picture is read does not change it.
    bool m_showPictureAge = false;
    bool m_noServiceReported = false;
    QFuture<std::exception_ptr> m_handOver;
};
