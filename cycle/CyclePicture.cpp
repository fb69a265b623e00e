#include "cycle/CyclePicture.h"

#include "pacing/Pacing.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>

namespace {

constexpr int EventInterval = 50;

bool sameLayout(const std::optional<PictureLoader::WallpaperLayout>& kept,
                const std::optional<PictureLoader::WallpaperLayout>& asked)
{
    if (!asked) {
        return true;
    }
    return kept && kept->screen == asked->screen && kept->style == asked->style;
}

} // namespace

QSize screenBound()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return {};
    }
    QSize bound;
    for (const QScreen* screen : QGuiApplication::screens()) {
        bound = bound.expandedTo((QSizeF(screen->virtualSize()) * screen->devicePixelRatio()).toSize());
    }
    return bound;
}

std::shared_ptr<const CyclePicture>
readCyclePicture(CycleState& state, const std::optional<PictureLoader::WallpaperLayout>& wallpaper)
{
    if (const std::shared_ptr<const CyclePicture>& kept = state.picture;
        state.busy && kept && kept->file == state.localFile && sameLayout(kept->wallpaperLayout, wallpaper)) {
        return kept;
    }
    // The picture read before is no longer wanted: its memory goes before the next one is taken.
    state.picture.reset();

    QSize bound = screenBound();
    if (wallpaper) {
        bound = bound.expandedTo(wallpaper->screen);
    }
    auto picture = std::make_shared<CyclePicture>();
    picture->file = state.localFile;
    picture->wallpaperLayout = wallpaper;
    const Pacing::WakeUp done;
    QThreadPool::globalInstance()->start([picture, done, bound] {
        picture->pictures = PictureLoader::decodeForScreen(picture->file, bound, picture->wallpaperLayout);
        done.ring();
    });
    while (!done.hasRung()) {
        Pacing::pause(EventInterval, done);
    }
    state.picture = picture;
    return picture;
}
