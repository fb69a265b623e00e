#pragma once

#include "picture/PictureLoader.h"

#include <memory>
#include <optional>
#include <QFuture>
#include <QSize>
#include <QString>

// The cycle's picture, read once for everything that shows it (the wallpaper and the viewer).
struct CyclePicture
{
    QString file;
    std::optional<PictureLoader::WallpaperLayout> wallpaperLayout;
    PictureLoader::ScreenPictures pictures;
    // The whole desktop's picture, when each monitor shows its own pictures and the desktop takes one.
    LoadedPicture desktop;
};

// Reads the picture in file on a worker thread, at no more than the screens can show and, when a
// wallpaper layout is given, composed for that screen too; when a desktop composition is given, that
// is composed as well. The future's one result is never null.
QFuture<std::shared_ptr<const CyclePicture>>
readCyclePicture(const QString& file,
                 const std::optional<PictureLoader::WallpaperLayout>& wallpaper = std::nullopt,
                 const std::optional<PictureLoader::DesktopComposition>& desktop = std::nullopt);

// The largest picture the screens can show whole: the virtual desktop's size in device pixels.
// Invalid where the program has no screens (no bound then).
QSize screenBound();
