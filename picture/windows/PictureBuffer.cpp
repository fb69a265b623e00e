/*
 * Gives each picture an ordinary Format_RGB32 image with its pixels unset, which is null where no
 * memory is left.
 */
#include "picture/PictureBuffer.h"

QImage newPictureBuffer(const QSize& size)
{
    return QImage(size, QImage::Format_RGB32);
}
