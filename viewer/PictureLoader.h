#pragma once

#include "viewer/LoadedPicture.h"

#include <QSize>
#include <QString>

// Loads the local picture files that the refresh cycle writes (wallpaper.<type>). The file name's
// extension must be one of the picture types; which reader decodes it then follows the content, since
// web sources often serve another type than their address names. PCX goes to our own reader. Every
// picture is held to PictureLimits before it is decoded.
namespace PictureLoader {

LoadedPicture loadStill(const QString& path);

// As loadStill, but a picture larger than bound comes out scaled down to fit inside it with its
// proportions. Qt's readers decode straight to that size where the format allows (JPEG does), so a
// large picture never takes its full size in memory.
LoadedPicture loadStillWithin(const QString& path, QSize bound);

// Checks that an animation file opens and that its first frame decodes within the limits, and returns
// that frame, so the animation player is only given files it can show.
LoadedPicture loadFirstFrame(const QString& path);

} // namespace PictureLoader
