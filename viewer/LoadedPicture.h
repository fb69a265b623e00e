#pragma once

#include <QImage>
#include <QString>

// A decoded picture, or the message that says why there is none.
struct LoadedPicture
{
    QImage image;
    QString error; // empty when the picture loaded, otherwise a line for the error log

    bool ok() const { return error.isEmpty(); }
};
