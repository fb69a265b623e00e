#pragma once

#include <cstdint>
#include <optional>
#include <QSize>

// The narrowest outer width that a fitted viewer window may take. Only the width has a floor.
inline constexpr std::int64_t MinimumFitWidth = 112;

// Scales the fit size (the outer size that shows the measured picture at 100%) to the largest size of
// the same proportions that fits inside the target outer size. The ratios and the products are held
// in 80-bit extended precision and truncated toward zero, never rounded: with a fit size of 120 x 100
// and a target of 125 x 200 the width comes out at 124, because 120 x (125 / 120) falls just below 125
// at that precision. Returns nothing when the fitted width would be narrower than MinimumFitWidth, or
// when no fit size is known (either side not above 0).
std::optional<QSize> aspectFit(std::int32_t fitWidth, std::int32_t fitHeight, std::int32_t targetWidth,
                               std::int32_t targetHeight);

// The client size of a viewer window's first show: the picture's natural size, or, for a picture larger
// than the room inside the frame that the screen's work area leaves, the largest size of the picture's
// own proportions that fits there (truncated, never below one pixel on either side).
QSize fitPictureInto(QSize picture, QSize room);
