#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// A decoded picture, or the message that says why there is none.
struct LoadedPicture
{
    QImage image;
    QString error; // empty when the picture loaded, otherwise a line for the error log
    // The picture's own size, as its file declares it: image may have been read scaled down from it.
    QSize naturalSize;

    bool ok() const { return error.isEmpty(); }
};
