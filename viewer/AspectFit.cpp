#include "viewer/AspectFit.h"

#include <algorithm>
#include <limits>

// The fitted sizes are defined at x87 extended precision; a narrower long double gives other pixels
// (125 instead of 124 in the 120 x 100 case).
static_assert(std::numeric_limits<long double>::digits == 64,
              "the aspect fit needs long double with a 64-bit significand");

std::optional<QSize> aspectFit(std::int32_t fitWidth, std::int32_t fitHeight, std::int32_t targetWidth,
                               std::int32_t targetHeight)
{
    if (fitWidth <= 0 || fitHeight <= 0) {
        return std::nullopt;
    }
    const long double widthRatio = static_cast<long double>(targetWidth) / fitWidth;
    const long double heightRatio = static_cast<long double>(targetHeight) / fitHeight;
    long double scale = widthRatio;
    if (widthRatio > heightRatio) {
        scale = heightRatio;
    }
    const long double widthProduct = fitWidth * scale;
    const long double heightProduct = fitHeight * scale;
    const auto newWidth = static_cast<std::int64_t>(widthProduct);
    if (newWidth < MinimumFitWidth) {
        return std::nullopt;
    }
    const auto newHeight = static_cast<std::int64_t>(heightProduct);
    return QSize(static_cast<int>(newWidth), static_cast<int>(newHeight));
}

QSize fitPictureInto(QSize picture, QSize room)
{
    if (picture.width() <= room.width() && picture.height() <= room.height()) {
        return picture;
    }
    const std::int64_t pictureWidth = std::max(picture.width(), 1);
    const std::int64_t pictureHeight = std::max(picture.height(), 1);
    const std::int64_t roomWidth = std::max(room.width(), 1);
    const std::int64_t roomHeight = std::max(room.height(), 1);
    // Whole-number cross products keep the comparison and the scaled side exact.
    std::int64_t width = roomWidth;
    std::int64_t height = pictureHeight * roomWidth / pictureWidth;
    if (pictureWidth * roomHeight < pictureHeight * roomWidth) {
        height = roomHeight;
        width = pictureWidth * roomHeight / pictureHeight;
    }
    return QSize(static_cast<int>(std::max<std::int64_t>(width, 1)),
                 static_cast<int>(std::max<std::int64_t>(height, 1)));
}
