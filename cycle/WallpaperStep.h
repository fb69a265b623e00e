#pragma once

#include "config/Settings.h"
#include "cycle/CycleState.h"
#include "cycle/Logs.h"
#include "platform/DesktopService.h"

// Puts the fetched picture on the desktop, and takes it away again at close. Each operation holds
// the desktop service only for its own duration.
class WallpaperStep
{
public:
    WallpaperStep(DesktopServiceFactory& desktop, CycleState& state, const Settings& settings, Logs& logs);

    enum class Result
    {
        Done,      // the picture is on the desktop, or was not wanted there
        NoService, // reported: the desktop offers no wallpaper service; the viewer and archive go on
        Failed     // reported: the refresh cycle ends without its later steps
    };

    // Runs after every successful download; the desktop is reached only when displayOnDesktop is
    // switched on. A service that paints the screen itself is handed the cycle's picture read once
    // off the user-interface thread (see readCyclePicture), the others the file.
    Result setDesktopWallpaper();

    // Leaves the desktop without a wallpaper picture. A desktop that cannot be reached throws
    // DesktopUnavailable to the caller.
    void clearDesktopWallpaper();

private:
    DesktopServiceFactory& m_desktop;
    CycleState& m_state;
    const Settings& m_settings;
    Logs& m_logs;
};
