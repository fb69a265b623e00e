/*
 * Size arithmetic for the viewer window and its pictures, with no state of its own. aspectFit
 * reshapes the 100% outer size to fit a target and works in extended floating precision with
 * truncation. fitPictureInto and letterbox use 64-bit whole-number cross products instead, so
 * their results are exact and do not depend on the floating-point type.
 */
#include "viewer/AspectFit.h"

#include <algorithm>
#include <limits>

// The fitted sizes are defined at x87 extended precision; a narrower long double gives other pixels
// (125 instead of 124 in the 120 x 100 case).
static_assert(std::numeric_limits<long double>::digits == 64,
              "the aspect fit needs long double with a 64-bit significand");

std::optional<QSize> aspectFit(QSize fit, QSize target, QSize frame)
{
    // The frame comes off both sizes first, so the ratios below compare client areas rather than
    // outer sizes.
    const std::int32_t fitWidth = fit.width() - frame.width();
    const std::int32_t fitHeight = fit.height() - frame.height();
    if (fitWidth <= 0 || fitHeight <= 0) {
        return std::nullopt;
    }
    const long double widthRatio = static_cast<long double>(target.width() - frame.width()) / fitWidth;
    const long double heightRatio = static_cast<long double>(target.height() - frame.height()) / fitHeight;
    // The smaller ratio wins, so neither client side exceeds the target. Example: client 200 x 100
    // into 300 x 300 gives ratios 1.5 and 3, scale 1.5, and a client of 300 x 150.
    long double scale = widthRatio;
    if (widthRatio > heightRatio) {
        scale = heightRatio;
    }
    const long double widthProduct = fitWidth * scale;
    const long double heightProduct = fitHeight * scale;
    // The cast truncates toward zero. Only the width is checked against the floor, so a very flat
    // fit can still return a small height.
    const auto newWidth = static_cast<std::int64_t>(widthProduct) + frame.width();
    if (newWidth < MinimumFitWidth) {
        return std::nullopt;
    }
    const auto newHeight = static_cast<std::int64_t>(heightProduct) + frame.height();
    return QSize(static_cast<int>(newWidth), static_cast<int>(newHeight));
}

QSize fitPictureInto(QSize picture, QSize room)
{
    // A picture that already fits keeps its natural size; it is never enlarged.
    if (picture.width() <= room.width() && picture.height() <= room.height()) {
        return picture;
    }
    // Sides below one are raised to one, so the divisions below never divide by zero.
    const std::int64_t pictureWidth = std::max(picture.width(), 1);
    const std::int64_t pictureHeight = std::max(picture.height(), 1);
    const std::int64_t roomWidth = std::max(room.width(), 1);
    const std::int64_t roomHeight = std::max(room.height(), 1);
    // Whole-number cross products keep the comparison and the scaled side exact.
    std::int64_t width = roomWidth;
    std::int64_t height = pictureHeight * roomWidth / pictureWidth;
    // Compares the two aspect ratios without division. This is true when the picture is relatively
    // taller than the room, and then the height limits. Example: 400 x 300 into 200 x 200: 80000
    // is not below 60000, so the width is 200 and the height 300 * 200 / 400 = 150.
    if (pictureWidth * roomHeight < pictureHeight * roomWidth) {
        height = roomHeight;
        width = pictureWidth * roomHeight / pictureHeight;
    }
    return QSize(static_cast<int>(std::max<std::int64_t>(width, 1)),
                 static_cast<int>(std::max<std::int64_t>(height, 1)));
}

QRect letterbox(QSize picture, QSize area)
{
    if (picture.isEmpty() || area.isEmpty()) {
        // isEmpty holds when either side is zero or negative; the null rect then places nothing.
        return {};
    }
    const std::int64_t pictureWidth = picture.width();
    const std::int64_t pictureHeight = picture.height();
    const std::int64_t areaWidth = area.width();
    const std::int64_t areaHeight = area.height();
    std::int64_t width = areaWidth;
    // The floor of one keeps an extremely wide picture from collapsing to no height.
    std::int64_t height = std::max<std::int64_t>(pictureHeight * areaWidth / pictureWidth, 1);
    if (pictureWidth * areaHeight < pictureHeight * areaWidth) {
        height = areaHeight;
        width = std::max<std::int64_t>(pictureWidth * areaHeight / pictureHeight, 1);
    }
    // Integer halving puts any odd pixel on the right or bottom bar. Example: 4 x 3 in 1000 x 600:
    // 2400 < 3000, so the height is 600, the width 4 * 600 / 3 = 800, x = 100 and y = 0.
    return QRect(static_cast<int>((areaWidth - width) / 2), static_cast<int>((areaHeight - height) / 2),
                 static_cast<int>(width), static_cast<int>(height));
}
