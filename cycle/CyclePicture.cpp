/*
 * Reads the cycle's picture away from the UI thread. The screen bound is computed on the caller's
 * thread and widened by any wallpaper layout's screen. Decoding and the optional desktop
 * composition then run on a worker, and the result is handed out as one shared const picture.
 */
#include "cycle/CyclePicture.h"

#include "cycle/RunOnWorker.h"

#include <QGuiApplication>
#include <QScreen>

QSize screenBound()
{
    // Screens exist only under a QGuiApplication; otherwise the invalid size means no bound.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return {};
    }
    QSize bound;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The bound is in device pixels: a 1920x1080 virtual size at ratio 1.5 gives 2880x1620.
        // Width and height are maximised separately.
        bound = bound.expandedTo((QSizeF(screen->virtualSize()) * screen->devicePixelRatio()).toSize());
    }
    return bound;
}

QFuture<std::shared_ptr<const CyclePicture>>
readCyclePicture(const QString& file, const std::optional<PictureLoader::WallpaperLayout>& wallpaper,
                 const std::optional<PictureLoader::DesktopComposition>& desktop)
{
    // The screens are asked here: only the UI thread may.
    QSize bound = screenBound();
    if (wallpaper) {
        // With no screens, the invalid bound takes the wallpaper screen's size.
        bound = bound.expandedTo(wallpaper->screen);
    }
    // All inputs are captured by value, so the worker never touches the caller's objects.
    return runOnWorker([file, wallpaper, desktop, bound] {
        auto picture = std::make_shared<CyclePicture>();
        picture->file = file;
        picture->wallpaperLayout = wallpaper;
        picture->pictures = PictureLoader::decodeForScreen(file, bound, wallpaper);
        if (desktop) {
            picture->desktop = PictureLoader::composeDesktopPicture(*desktop);
        }
        return std::shared_ptr<const CyclePicture>(std::move(picture));
    });
}
