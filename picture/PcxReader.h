#pragma once

#include "picture/LoadedPicture.h"

#include <QByteArray>
#include <QString>

// Reads ZSoft PCX pictures, which Qt 6 has no reader for: 1-bit monochrome, 16 colours (4 bits in one
// plane or 1 bit in four planes), 256 colours with the palette at the end of the file, 24-bit
// colour in three planes, and 24-bit colour with an alpha plane; run-length encoded or plain. Everything the
// file declares is checked against the data that is really there and against PictureLimits, so a damaged or
// hostile file fails with a message instead of crashing or taking all memory.
class PcxReader
{
public:
    // The decoded picture, or a null image and the message that says why.
    static LoadedPicture read(const QByteArray& data);
    static LoadedPicture readFile(const QString& path);
    // Whether the data begins with a header of a picture this reader decodes (128 bytes are enough).
    static bool readsHeader(const QByteArray& data);
};
