#pragma once

#include <QtGlobal>

// Bounds on the pictures the viewer decodes. A source on the web can serve anything: a small file
// that declares a picture of 30000 x 30000 pixels must be refused from its header, before any memory
// is taken for it.
namespace PictureLimits {

inline constexpr int MaximumSide = 16384;
inline constexpr qint64 MaximumBytes = qint64(256) * 1024 * 1024;
inline constexpr int MaximumMegabytes = int(MaximumBytes / (1024 * 1024));

} // namespace PictureLimits
