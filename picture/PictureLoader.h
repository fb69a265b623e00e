#pragma once

#include "picture/LoadedPicture.h"
#include "picture/WallpaperStyle.h"

#include <optional>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// Loads the local picture files that the refresh cycle writes (wallpaper.<type>), for the viewer and
// the wallpaper alike, so that neither refuses a picture the other accepts. The file name's extension
// must be one of the picture types; which reader decodes it then follows the content, since web
// sources often serve another type than their address names. PCX goes to our own reader. Every
// picture is held to PictureLimits before it is decoded.
namespace PictureLoader {

LoadedPicture loadStill(const QString& path);

// As loadStill, but a picture larger than bound comes out scaled down to fit inside it with its
// proportions. Qt's readers decode straight to that size where the format allows (JPEG does), so a
// large picture never takes its full size in memory.
LoadedPicture loadStillWithin(const QString& path, QSize bound);

// How a wallpaper that the program paints itself covers its screen.
struct WallpaperLayout
{
    QSize screen;
    WallpaperStyle style = WallpaperStyle::Center;
    // Where each monitor lies on the screen; empty where the screen is one monitor.
    QList<QRect> monitors{};
};

// The picture as the whole screen shows it: stretched over the screen, or centred on black.
QImage composeScreenPicture(const QImage& picture, const QSize& screen, WallpaperStyle style);

// The picture as the layout's screen shows it: each monitor shows the whole picture, stretched over
// it or centred on it, rather than one picture spread over them all.
QImage composeScreenPicture(const QImage& picture, const WallpaperLayout& layout);

// A picture of the whole desktop made of each monitor's own picture.
struct DesktopComposition
{
    struct Part
    {
        QString file;
        QRect area; // the monitor, on the desktop's picture
    };
    QSize desktop;
    WallpaperStyle style = WallpaperStyle::Center;
    QList<Part> parts{};
};

// Each monitor's picture fitted into its own area with the style (stretched over it, whatever its
// shape, or centred on it at its own size), on black where no monitor lies. The first picture that
// does not read gives its error, and no picture.
LoadedPicture composeDesktopPicture(const DesktopComposition& composition);

// One read of a picture for everything that shows it.
struct ScreenPictures
{
    QSize naturalSize; // as the file declares it
    QImage image;      // the picture, scaled down to fit inside the bound where it is larger
    QImage wallpaper;  // the picture composed for the wallpaper's screen, when one was asked for
    QString error;     // empty when the picture loaded, otherwise a line for the error log

    bool ok() const { return error.isEmpty(); }
};

// Reads the picture once at no more than the bound (an invalid bound reads it at full size) and,
// when a wallpaper layout is given, composes it for that screen too, resampling each from that read
// once at most. A centred picture larger than its screen shows its middle at full scale, so where
// the read is smaller that part alone is read once more at full scale.
ScreenPictures decodeForScreen(const QString& path, QSize bound,
                               const std::optional<WallpaperLayout>& wallpaper);

} // namespace PictureLoader
