/*
 * Builds PCX files byte by byte from a QImage. encode() sizes each scan line and writes the
 * 128-byte header. It then adds each pixel row, either packed by rawLine and run-length encoded or
 * left plain. Paletted files get a 256-colour table at the end. bitsPerPixel and planeCount define
 * each layout; header and rawLine both rely on them, so a new layout must be added to both
 * switches.
 */
#pragma once

#include <algorithm>
#include <QByteArray>
#include <QImage>

// Writes PCX files for the viewer's tests: the layouts the viewer reads, run-length encoded one line
// of one plane at a time as the format's writers do (or plain), so the reader is checked against data
// made independently of it.
namespace PcxTestEncoder {

enum class Layout
{
    Monochrome,
    SixteenPacked,
    SixteenPlanar,
    Paletted,
    TrueColour,
    TrueColourAlpha
};

inline int bitsPerPixel(Layout layout)
{
    switch (layout) {
    case Layout::Paletted:
    case Layout::TrueColour:
    case Layout::TrueColourAlpha:
        return 8;
    case Layout::SixteenPacked:
        return 4;
    case Layout::Monochrome:
    case Layout::SixteenPlanar:
        return 1;
    }
    // Reached only for a value outside the enum; a zero makes every line empty.
    return 0;
}

inline int planeCount(Layout layout)
{
    switch (layout) {
    case Layout::TrueColour:
        return 3;
    case Layout::TrueColourAlpha:
    case Layout::SixteenPlanar:
        return 4;
    case Layout::Paletted:
    case Layout::SixteenPacked:
    case Layout::Monochrome:
        return 1;
    }
    return 0;
}

inline void appendLittleEndian16(QByteArray& out, int value)
{
    // PCX stores each 16-bit field low byte first, so 640 becomes 0x80 then 0x02.
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

inline QByteArray runLengthEncode(const QByteArray& raw)
{
    QByteArray out;
    qsizetype index = 0;
    while (index < raw.size()) {
        const char value = raw[index];
        qsizetype run = 1;
        // A run stops at 63 because the count has to fit in the six low bits of the 0xC0 marker
        // byte.
        while (index + run < raw.size() && raw[index + run] == value && run < 63) {
            ++run;
        }
        // A lone byte whose top two bits are set would be read as a count, so it gets a count of
        // one as well. For example, 0x41 is written as 41, 0xC5 as C1 C5, and three 0x41 as C3 41.
        if (run > 1 || (uchar(value) & 0xC0) == 0xC0) {
            out.append(char(0xC0 | run));
        }
        out.append(value);
        index += run;
    }
    return out;
}

// The raw bytes of one line of every plane, for the pixel row y of an image that holds palette
// indexes (Indexed8) or RGB colours (with their alpha for TrueColourAlpha).
inline QByteArray rawLine(const QImage& image, Layout layout, int y, int bytesPerLine)
{
    const int width = image.width();
    // The line starts zero-filled, so the bit-packing cases below can OR pixels in and padding
    // bytes stay zero.
    QByteArray line(bytesPerLine * planeCount(layout), '\0');
    for (int x = 0; x < width; ++x) {
        switch (layout) {
        case Layout::Paletted:
            line[x] = char(image.pixelIndex(x, y));
            break;
        case Layout::TrueColour: {
            const QRgb colour = image.pixel(x, y);
            line[x] = char(qRed(colour));
            line[bytesPerLine + x] = char(qGreen(colour));
            line[2 * bytesPerLine + x] = char(qBlue(colour));
            break;
        }
        case Layout::TrueColourAlpha: {
            const QRgb colour = image.pixel(x, y);
            line[x] = char(qRed(colour));
            line[bytesPerLine + x] = char(qGreen(colour));
            line[2 * bytesPerLine + x] = char(qBlue(colour));
            line[3 * bytesPerLine + x] = char(qAlpha(colour));
            break;
        }
        case Layout::SixteenPacked:
            // Two pixels per byte, with the even x in the high nibble: x = 3 sets the low nibble
            // of byte 1.
            line[x / 2] = char(uchar(line[x / 2]) | (image.pixelIndex(x, y) << (x % 2 == 0 ? 4 : 0)));
            break;
        case Layout::Monochrome:
            // Eight pixels per byte, the leftmost in bit 7: x = 10 goes to byte 1, bit 5.
            line[x / 8] = char(uchar(line[x / 8]) | ((image.pixelIndex(x, y) & 1) << (7 - x % 8)));
            break;
        case Layout::SixteenPlanar:
            for (int plane = 0; plane < 4; ++plane) {
                // Bit p of the palette index goes to plane p. Index 5 sets the pixel's bit in
                // planes 0 and 2.
                const int bit = (image.pixelIndex(x, y) >> plane) & 1;
                const int at = plane * bytesPerLine + x / 8;
                line[at] = char(uchar(line[at]) | (bit << (7 - x % 8)));
            }
            break;
        }
    }
    return line;
}

inline QByteArray header(Layout layout, int width, int height, int bytesPerLine, bool encoded,
                         const QImage& image)
{
    const int bits = bitsPerPixel(layout);
    const int planes = planeCount(layout);
    QByteArray out;
    out.append(char(10));
    out.append(char(5));
    out.append(char(encoded ? 1 : 0));
    out.append(char(bits));
    appendLittleEndian16(out, 0);
    appendLittleEndian16(out, 0);
    // The window is stored as last column and last row, so a 64 × 48 image gives 63 and 47.
    appendLittleEndian16(out, width - 1);
    appendLittleEndian16(out, height - 1);
    appendLittleEndian16(out, 72);
    appendLittleEndian16(out, 72);
    for (int index = 0; index < 16; ++index) {
        // The 16-colour header palette takes the image's first colours and is black past the end
        // of its colour table. An RGB32 image has no colour table, so it is all black.
        const QRgb colour = index < image.colorCount() ? image.color(index) : qRgb(0, 0, 0);
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    out.append(char(0));
    out.append(char(planes));
    appendLittleEndian16(out, bytesPerLine);
    appendLittleEndian16(out, 1);
    // Zero padding brings the header to the 128 bytes that precede the pixel data.
    out.append(QByteArray(128 - out.size(), '\0'));
    return out;
}

// Encodes the image in the given layout. Lines are padded to an even number of bytes per plane.
inline QByteArray encode(const QImage& image, Layout layout, bool encoded = true)
{
    int bytesPerLine = (image.width() * bitsPerPixel(layout) + 7) / 8;
    // Rounds up to an even count. A monochrome image 5 wide gives (5 + 7) / 8 = 1 byte, padded to
    // 2. An 8-bit image 64 wide stays at 64.
    bytesPerLine += bytesPerLine % 2;
    QByteArray out = header(layout, image.width(), image.height(), bytesPerLine, encoded, image);
    for (int y = 0; y < image.height(); ++y) {
        const QByteArray line = rawLine(image, layout, y, bytesPerLine);
        // Encoding one pixel row per call keeps every run inside its row.
        out.append(encoded ? runLengthEncode(line) : line);
    }
    if (layout == Layout::Paletted) {
        // The marker byte is followed by 256 RGB triples, black past the image's colour table.
        out.append(char(12));
        for (int index = 0; index < 256; ++index) {
            const QRgb colour = index < image.colorCount() ? image.color(index) : qRgb(0, 0, 0);
            out.append(char(qRed(colour)));
            out.append(char(qGreen(colour)));
            out.append(char(qBlue(colour)));
        }
    }
    return out;
}

} // namespace PcxTestEncoder
