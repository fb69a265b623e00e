#pragma once

#include <QImageReader>
#include <QSize>
#include <QtGlobal>

// Bounds on every picture the program decodes, for the viewer and for the wallpaper alike.
// A source on the web can serve anything: a small file that declares a picture of 30000 x 30000
// pixels must be refused from its header, before any memory is taken for it.
namespace PictureLimits {

inline constexpr int maximumSide = 16384;
inline constexpr qint64 maximumBytes = qint64(256) * 1024 * 1024;
inline constexpr int maximumMegabytes = int(maximumBytes / (1024 * 1024));

// Either side is longer than maximumSide.
inline bool exceedsSide(const QSize& size)
{
    return size.width() > maximumSide || size.height() > maximumSide;
}

// Either side is too long, or the picture takes more than maximumBytes at 4 bytes a pixel.
inline bool exceedsLimits(const QSize& size)
{
    return exceedsSide(size) || qint64(size.width()) * size.height() * 4 > maximumBytes;
}

// Qt's image readers refuse, before decoding, any picture that would take more than maximumBytes.
// The limit is one setting for the whole process; every place that decodes sets it, so none
// depends on which ran first.
inline void limitImageReaders()
{
    QImageReader::setAllocationLimit(maximumMegabytes);
}

} // namespace PictureLimits
