#pragma once

#include <optional>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// JPEG pictures decoded by libjpeg(-turbo) straight into QImage::Format_RGB32, at one of its DCT
// scales or only a part at full scale. Every function gives nothing
// (or a null image) where libjpeg cannot: the caller then reads the picture the common way, which
// knows the error texts and the colour models that libjpeg cannot turn into 32-bit pixels itself.
namespace LibjpegReader {

// The picture's size as its header declares it, where the bytes are a JPEG whose colours libjpeg
// gives as 32-bit pixels (grey, YCbCr or RGB; not CMYK or YCCK).
std::optional<QSize> readableSize(const QString& path);

// The coarsest scale, in eighths, at which the picture still covers needed in both directions;
// full scale where even that does not.
int coarsestEighthsCovering(const QSize& natural, const QSize& needed);

// The whole picture at eighths / 8 of its size.
QImage decodeScaled(const QString& path, int eighths);

// The part of the picture at full scale.
QImage decodePart(const QString& path, const QRect& part);

} // namespace LibjpegReader
