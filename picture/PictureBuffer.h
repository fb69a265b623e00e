#pragma once

#include <QImage>
#include <QSize>

// A Format_RGB32 image for a picture of the given size, its pixels not yet set; null where there is no
// memory for it. Each cycle takes a few screen-sized pictures; where the system can, they come from
// memory that costs a handful of page faults rather than one per 4 KB page.
QImage newPictureBuffer(const QSize& size);
