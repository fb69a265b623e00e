#pragma once

#include "cycle/CycleState.h"
#include "picture/PictureLoader.h"

#include <memory>
#include <optional>
#include <QSize>
#include <QString>

// The cycle's picture, read once for everything that shows it (the wallpaper and the viewer).
struct CyclePicture
{
    QString file;
    std::optional<PictureLoader::WallpaperLayout> wallpaperLayout;
    PictureLoader::ScreenPictures pictures;
};

// The cycle's local picture (state.localFile), read on a worker thread at no more than the screens
// can show and, when a wallpaper layout is given, composed for that screen too. The user interface
// keeps running while it is read: pending events run at least every 50 ms, and the wait ends as soon
// as the worker is done. Within a cycle (state.busy), the picture read by an earlier step is handed out
// again when it holds what is asked for; state.picture keeps it until the cycle lets it go. Outside a
// cycle nothing tells that the file is unchanged, so it is read afresh.
std::shared_ptr<const CyclePicture>
readCyclePicture(CycleState& state,
                 const std::optional<PictureLoader::WallpaperLayout>& wallpaper = std::nullopt);

// The largest picture the screens can show whole: the virtual desktop's size in device pixels.
// Invalid where the program has no screens (no bound then).
QSize screenBound();
