#pragma once

#include "platform/DesktopService.h"

#include <functional>
#include <QList>
#include <QString>

// Each monitor's own wallpaper through the shell's IDesktopWallpaper, which Windows 8 and later
// offer; earlier systems (and Wine) have only the one wallpaper spanned over all monitors.
namespace MonitorWallpapers {

// Whether this system offers the per-monitor wallpaper on the calling thread.
bool offered();

// Hands each monitor its picture, the monitors matched by their top left corner on the desktop (the
// device paths Windows names them by are not the names Qt gives its screens). fileShown(picture,
// number) turns a picture into a file Windows shows, numbered from 1 for each monitor. A monitor
// Windows does not show is skipped. Throws std::runtime_error when Windows refuses a call.
void apply(const QList<MonitorWallpaper>& wallpapers, WallpaperStyle style,
           const std::function<QString(const QString& picture, int number)>& fileShown);

} // namespace MonitorWallpapers
