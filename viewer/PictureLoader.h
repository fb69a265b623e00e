#pragma once

#include "viewer/LoadedPicture.h"

#include <QString>

// Loads the local picture files that the refresh cycle writes (wallpaper.<type>). The file name's
// extension must be one of the picture types; which reader decodes it then follows the content, since
// web sources often serve another type than their address names. PCX goes to our own reader. Every
// picture is held to PictureLimits before it is decoded.
namespace PictureLoader {

LoadedPicture loadStill(const QString& path);

// Checks that an animation file opens and that its first frame decodes within the limits, and returns
// that frame, so the animation player is only given files it can show.
LoadedPicture loadFirstFrame(const QString& path);

} // namespace PictureLoader
