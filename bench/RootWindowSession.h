#pragma once

#include "platform/linux/LinuxDesktop.h"

#include <cstdio>

// The wallpaper benches time the X11 root window's put; in a session that chooses another desktop's
// service they would time that one instead. Says why on the error output when it does.
inline bool sessionPaintsTheRootWindow()
{
    if (chooseWallpaperBackend(currentDesktopSessionFacts()) == WallpaperBackend::X11Root) {
        return true;
    }
    std::fprintf(stderr, "the session does not choose the X11 root wallpaper; run without a session bus\n");
    return false;
}
