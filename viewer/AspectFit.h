#pragma once

#include <cstdint>
#include <optional>
#include <QRect>
#include <QSize>

// The narrowest outer width that a fitted viewer window may take. Only the width has a floor.
inline constexpr std::int64_t MinimumFitWidth = 112;

// Scales the fit size (the outer size that shows the measured picture at 100%) to the largest size of
// the same proportions that fits inside the target outer size. The proportions are those of the client
// areas, the frame taken off both sizes: the picture, not the picture with the title bar, keeps its
// shape. The ratios and the products are held in 80-bit extended precision and truncated toward zero,
// never rounded: with a fit size of 120 x 100, no frame and a target of 125 x 200 the width comes out
// at 124, because 120 x (125 / 120) falls just below 125 at that precision. Returns the outer size, or
// nothing when its width would be narrower than MinimumFitWidth, or when no fit size is known (either
// side of the client area not above 0).
std::optional<QSize> aspectFit(QSize fit, QSize target, QSize frame);

// The client size of a viewer window's first show: the picture's natural size, or, for a picture larger
// than the room inside the frame that the screen's work area leaves, the largest size of the picture's
// own proportions that fits there (truncated, never below one pixel on either side).
QSize fitPictureInto(QSize picture, QSize room);

// Where a picture of its own proportions goes in an area on black bars: as large as the area holds it,
// larger or smaller than the picture, and centred, so the bars on either side differ by a pixel at most.
QRect letterbox(QSize picture, QSize area);
