/*
 * Decodes PCX data in three stages: parseHeader pulls the fields it uses from the 128-byte header,
 * layoutOf maps bits per pixel and planes to one of six layouts, and checkSize holds the declared
 * size against PictureLimits. read then picks a colour table, refuses a body too short to hold the
 * picture, and decodes one line of all planes at a time through a RunLengthStream whose run state
 * carries across lines, converting each into an image scanline. readFile runs the same header
 * checks before it reads the rest of the file.
 */
#include "picture/PcxReader.h"

#include "picture/PictureLimits.h"

#include <algorithm>
#include <cstring>
#include <QFile>
#include <vector>

namespace {

constexpr qsizetype HeaderSize = 128;
constexpr qsizetype EndPaletteSize = 769; // the marker byte 12 and 256 RGB triples
constexpr uchar EndPaletteMarker = 12;
constexpr uchar Manufacturer = 10;

// Width and height are qint64 so that the products in checkSize cannot overflow; a window from 0
// to 65535 already gives a width of 65536.
struct PcxHeader
{
    bool encoded = false;
    int bitsPerPixel = 0;
    int planes = 0;
    qint64 bytesPerLine = 0;
    qint64 width = 0;
    qint64 height = 0;
};

enum class Layout
{
    Monochrome,
    SixteenPacked,
    SixteenPlanar,
    Paletted,
    TrueColour,
    TrueColourAlpha
};

int littleEndian16(const uchar* bytes)
{
    return bytes[0] | (bytes[1] << 8);
}

// Returns false so that a check can end with a single return fail(...).
bool fail(QString& error, const QString& message)
{
    error = message;
    return false;
}

LoadedPicture failure(const QString& message)
{
    return LoadedPicture{QImage(), message, QSize()};
}

bool parseHeader(const QByteArray& data, PcxHeader* header, QString& error)
{
    // Fixed offsets used below: 0 manufacturer, 2 encoding, 3 bits per pixel, 4 to 11 the window,
    // 16 the 16-colour palette, 65 planes, 66 bytes per line.
    if (data.size() < HeaderSize) {
        return fail(error, QStringLiteral("PCX picture is truncated: the header is incomplete"));
    }
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    if (bytes[0] != Manufacturer) {
        return fail(error, QStringLiteral("Not a PCX picture"));
    }
    // Encoding 0 is plain bytes and 1 is run-length; anything higher is refused.
    if (bytes[2] > 1) {
        return fail(error, QStringLiteral("Unsupported PCX encoding %1").arg(bytes[2]));
    }
    header->encoded = bytes[2] == 1;
    header->bitsPerPixel = bytes[3];
    header->planes = bytes[65];
    header->bytesPerLine = littleEndian16(bytes + 66);
    const int left = littleEndian16(bytes + 4);
    const int top = littleEndian16(bytes + 6);
    const int right = littleEndian16(bytes + 8);
    const int bottom = littleEndian16(bytes + 10);
    // The window bounds are inclusive: left 0 and right 639 give a width of 640, and equal bounds
    // give 1.
    if (right < left || bottom < top) {
        return fail(error, QStringLiteral("PCX picture has invalid dimensions"));
    }
    header->width = qint64(right) - left + 1;
    header->height = qint64(bottom) - top + 1;
    return true;
}

// Any combination not listed here is refused, and so is every file that declares it.
bool layoutOf(const PcxHeader& header, Layout* layout, QString& error)
{
    const int bits = header.bitsPerPixel;
    const int planes = header.planes;
    if (bits == 1 && planes == 1) {
        *layout = Layout::Monochrome;
    } else if (bits == 4 && planes == 1) {
        *layout = Layout::SixteenPacked;
    } else if (bits == 1 && planes == 4) {
        *layout = Layout::SixteenPlanar;
    } else if (bits == 8 && planes == 1) {
        *layout = Layout::Paletted;
    } else if (bits == 8 && planes == 3) {
        *layout = Layout::TrueColour;
    } else if (bits == 8 && planes == 4) {
        // ImageMagick writes a picture with transparency this way: the fourth plane is its alpha.
        *layout = Layout::TrueColourAlpha;
    } else {
        return fail(
            error,
            QStringLiteral("Unsupported PCX picture (%1 bits per pixel, %2 planes)").arg(bits).arg(planes));
    }
    return true;
}

// The declared picture must fit the limits, and one line of each plane must hold all its pixels.
bool checkSize(const PcxHeader& header, Layout layout, QString& error)
{
    // Each side is checked on its own first, so the products below stay small.
    if (header.width > PictureLimits::maximumSide || header.height > PictureLimits::maximumSide) {
        return fail(
            error, QStringLiteral("PCX picture is too large (%1 x %2)").arg(header.width).arg(header.height));
    }
    // A line must hold all its pixels; this also keeps convertLine's reads inside the line buffer.
    // At 1 bit per pixel, a width of 640 needs 80 bytes: 79 gives 632 bits and is refused.
    if (header.bytesPerLine * 8 < header.width * header.bitsPerPixel) {
        return fail(error, QStringLiteral("PCX picture has invalid dimensions"));
    }
    // The indexed layouts take one byte per pixel in Format_Indexed8, whatever their bits per
    // pixel.
    const qint64 pixelBytes = layout == Layout::TrueColour ? 3 : layout == Layout::TrueColourAlpha ? 4 : 1;
    // Counts every plane's line, including any padding beyond the width.
    const qint64 decodedBytes = header.bytesPerLine * header.planes * header.height;
    const qint64 imageBytes = header.width * header.height * pixelBytes;
    if (decodedBytes > PictureLimits::maximumBytes || imageBytes > PictureLimits::maximumBytes) {
        return fail(
            error, QStringLiteral("PCX picture is too large (%1 x %2)").arg(header.width).arg(header.height));
    }
    return true;
}

// Runs may cross the end of a line (some writers do that), so the state lives across lines.
class RunLengthStream
{
public:
    RunLengthStream(const uchar* begin, const uchar* end, bool encoded)
        : m_next(begin), m_end(end), m_encoded(encoded)
    {
    }

    // Fills count bytes and returns false only when the data ends first; a run left unfinished
    // stays in m_runLeft for the next call.
    bool fill(uchar* target, qsizetype count)
    {
        qsizetype filled = 0;
        while (filled < count) {
            if (m_runLeft > 0) {
                const qsizetype taken = std::min<qsizetype>(m_runLeft, count - filled);
                std::memset(target + filled, m_runValue, size_t(taken));
                filled += taken;
                m_runLeft -= int(taken);
                continue;
            }
            if (m_next == m_end) {
                return false;
            }
            const uchar byte = *m_next++;
            // A byte with both top bits set starts a run. Its low six bits give the count (0 to
            // 63), and the next byte gives the value: 0xC5 0x07 is five bytes of 7. A count of 0
            // yields nothing. In plain data every byte stands for itself.
            if (m_encoded && (byte & 0xC0) == 0xC0) {
                if (m_next == m_end) {
                    return false;
                }
                m_runLeft = byte & 0x3F;
                m_runValue = *m_next++;
            } else {
                target[filled++] = byte;
            }
        }
        return true;
    }

private:
    const uchar* m_next;
    const uchar* m_end;
    bool m_encoded;
    int m_runLeft = 0;
    uchar m_runValue = 0;
};

// The 16 RGB triples at header offsets 16 to 63.
QList<QRgb> headerPalette(const uchar* bytes)
{
    QList<QRgb> colours;
    for (int index = 0; index < 16; ++index) {
        const uchar* entry = bytes + 16 + 3 * index;
        colours.append(qRgb(entry[0], entry[1], entry[2]));
    }
    return colours;
}

// The 768 bytes after the marker, as 256 RGB triples.
QList<QRgb> endPalette(const uchar* marker)
{
    QList<QRgb> colours;
    for (int index = 0; index < 256; ++index) {
        const uchar* entry = marker + 1 + 3 * index;
        colours.append(qRgb(entry[0], entry[1], entry[2]));
    }
    return colours;
}

// The colour table a 256-colour file gets when its end palette is not found.
QList<QRgb> greyPalette()
{
    QList<QRgb> colours;
    for (int index = 0; index < 256; ++index) {
        colours.append(qRgb(index, index, index));
    }
    return colours;
}

// The line holds its planes one after another, each bytesPerLine bytes long; out is one scanline
// of the image.
void convertLine(Layout layout, const std::vector<uchar>& line, qsizetype bytesPerLine, int width, uchar* out)
{
    switch (layout) {
    case Layout::Paletted:
        std::memcpy(out, line.data(), size_t(width));
        break;
    // Red, green and blue planes are interleaved into RGB888 pixels.
    case Layout::TrueColour:
        for (int x = 0; x < width; ++x) {
            out[3 * x] = line[size_t(x)];
            out[3 * x + 1] = line[size_t(bytesPerLine + x)];
            out[3 * x + 2] = line[size_t(2 * bytesPerLine + x)];
        }
        break;
    case Layout::TrueColourAlpha:
        for (int x = 0; x < width; ++x) {
            for (int plane = 0; plane < 4; ++plane) {
                out[4 * x + plane] = line[size_t(plane * bytesPerLine + x)];
            }
        }
        break;
    case Layout::SixteenPacked:
        for (int x = 0; x < width; ++x) {
            // The high nibble holds the even pixel: bits 7 to 4 for x = 0, bits 3 to 0 for x = 1.
            out[x] = (line[size_t(x / 2)] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
        }
        break;
    case Layout::Monochrome:
        for (int x = 0; x < width; ++x) {
            // The most significant bit is the leftmost pixel.
            out[x] = (line[size_t(x / 8)] >> (7 - x % 8)) & 1;
        }
        break;
    case Layout::SixteenPlanar:
        for (int x = 0; x < width; ++x) {
            uchar index = 0;
            for (int plane = 0; plane < 4; ++plane) {
                // Plane p gives bit p of the colour index.
                const uchar bit = (line[size_t(plane * bytesPerLine + x / 8)] >> (7 - x % 8)) & 1;
                index |= uchar(bit << plane);
            }
            out[x] = index;
        }
        break;
    }
}

} // namespace

// Neither checkSize nor the body is looked at here, so read may still refuse data that passes this
// check.
bool PcxReader::readsHeader(const QByteArray& data)
{
    PcxHeader header;
    Layout layout = Layout::Paletted;
    QString error;
    return parseHeader(data, &header, error) && layoutOf(header, &layout, error);
}

LoadedPicture PcxReader::read(const QByteArray& data)
{
    PcxHeader header;
    Layout layout = Layout::Paletted;
    QString error;
    if (!parseHeader(data, &header, error) || !layoutOf(header, &layout, error) ||
        !checkSize(header, layout, error)) {
        return failure(error);
    }
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const uchar* bodyEnd = bytes + data.size();
    QList<QRgb> colours;
    if (layout == Layout::Paletted) {
        // The palette counts only if the byte 769 from the end is the marker; the body then stops
        // before it, so the palette is never decoded as pixels.
        const bool hasEndPalette = data.size() >= HeaderSize + EndPaletteSize &&
                                   bytes[data.size() - EndPaletteSize] == EndPaletteMarker;
        if (hasEndPalette) {
            bodyEnd -= EndPaletteSize;
            colours = endPalette(bodyEnd);
        } else {
            colours = greyPalette();
        }
    } else if (layout == Layout::Monochrome) {
        // A monochrome picture gets a fixed black and white table; its header palette is not used.
        colours = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    } else if (layout != Layout::TrueColour && layout != Layout::TrueColourAlpha) {
        // Both 16-colour layouts take the palette from the header.
        colours = headerPalette(bytes);
    }

    // Two bytes of a run give at most 63 pixels' bytes: a body too short even for that is a
    // truncated file (or a bomb), and is refused before the picture's memory is taken.
    const qint64 lineBytes = header.bytesPerLine * header.planes;
    const qint64 decodedBytes = lineBytes * header.height;
    const qint64 bodyBytes = bodyEnd - (bytes + HeaderSize);
    // An encoded body of 10 bytes can yield at most (5 + 1) × 63 = 378 bytes; a plain body yields
    // exactly its own size.
    const qint64 mostDecodable = header.encoded ? (bodyBytes / 2 + 1) * 63 : bodyBytes;
    if (mostDecodable < decodedBytes) {
        return failure(QStringLiteral("PCX picture is truncated: its data cannot hold the picture"));
    }

    // The casts keep the value, since checkSize held both sides to PictureLimits::maximumSide.
    const int width = int(header.width);
    const int height = int(header.height);
    const QImage::Format format = layout == Layout::TrueColour        ? QImage::Format_RGB888
                                  : layout == Layout::TrueColourAlpha ? QImage::Format_RGBA8888
                                                                      : QImage::Format_Indexed8;
    QImage image(width, height, format);
    // A null image here means the allocation failed.
    if (image.isNull()) {
        return failure(
            QStringLiteral("Not enough memory for the PCX picture (%1 x %2)").arg(width).arg(height));
    }
    // The true-colour formats take no colour table.
    if (!colours.isEmpty()) {
        image.setColorTable(colours);
    }
    RunLengthStream stream(bytes + HeaderSize, bodyEnd, header.encoded);
    // One buffer for all planes of one line, reused for every row.
    std::vector<uchar> line(static_cast<size_t>(lineBytes));
    for (int y = 0; y < height; ++y) {
        if (!stream.fill(line.data(), lineBytes)) {
            return failure(QStringLiteral("PCX picture is truncated"));
        }
        convertLine(layout, line, qsizetype(header.bytesPerLine), width, image.scanLine(y));
    }
    // The picture is never scaled here, so its natural size is the decoded size.
    return LoadedPicture{image, QString(), image.size()};
}

LoadedPicture PcxReader::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(QStringLiteral("Cannot open file \"%1\": %2").arg(path, file.errorString()));
    }
    PcxHeader header;
    Layout layout = Layout::Paletted;
    // Only the header is read first, so the size limit below can apply before the rest is loaded.
    const QByteArray headerBytes = file.read(HeaderSize);
    QString error;
    if (!parseHeader(headerBytes, &header, error) || !layoutOf(header, &layout, error) ||
        !checkSize(header, layout, error)) {
        return failure(error);
    }
    // Run-length encoding at worst doubles the data, so a valid file is never larger than this; reading
    // no more keeps a huge file from being loaded into memory whole.
    const qint64 decodedBytes = header.bytesPerLine * header.planes * header.height;
    // For 1000 decoded bytes, a file of at most 128 + 2000 + 769 = 2897 bytes is accepted.
    const qint64 largestFile = HeaderSize + 2 * decodedBytes + EndPaletteSize;
    if (file.size() > largestFile) {
        return failure(QStringLiteral("PCX file is larger than its picture can be"));
    }
    QByteArray data = headerBytes + file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return failure(QStringLiteral("Cannot read file \"%1\": %2").arg(path, file.errorString()));
    }
    return read(data);
}
