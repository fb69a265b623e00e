/*
 * Checks PcxReader against pictures written by the test encoder in each supported layout, and
 * against files made by ImageMagick's convert when it is installed. It also checks that damaged or
 * oversized headers are refused with a precise message. Pictures are built in memory, encoded,
 * read back and compared pixel by pixel including alpha, so a layout or plane mistake shows as the
 * first differing pixel. The refusal tests build bytes by hand with declared(), reaching the
 * limits without allocating the pictures they describe.
 */
#include "picture/PcxReader.h"
#include "picture/PictureLimits.h"
#include "support/PcxTestEncoder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using PcxTestEncoder::Layout;

namespace {

// An indexed picture whose indexes run through the whole palette, with colours unlike each other.
QImage indexedPicture(int width, int height, int colourCount)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int index = 0; index < colourCount; ++index) {
        // The multipliers 37, 11 and 101 spread the entries apart, so an index read off by one
        // yields a visibly different colour.
        colours.append(qRgb(index * 37 % 256, 255 - index * 11 % 256, index * 101 % 256));
    }
    image.setColorTable(colours);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Long runs as well as changes, so both kinds of encoded bytes appear.
            const int index = x < width / 3 ? y % colourCount : (x * 7 + y * 13) % colourCount;
            image.setPixel(x, y, uint(index));
        }
    }
    return image;
}

QImage colourPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The first four columns share one colour so the encoded output holds a run; the rest
            // vary with position.
            image.setPixel(x, y, x < 4 ? qRgb(250, 200, 192) : qRgb(x * 5 % 256, y * 9 % 256, (x ^ y) % 256));
        }
    }
    return image;
}

// A colour picture whose alpha runs from transparent to opaque, with every colour also unlike its
// neighbours, so that a plane read in the wrong place shows.
QImage translucentPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha runs from 0 at x 0 to 255 at the last column; at width 23, x 11 gives 11 × 255
            // / 22 = 127. The width must exceed 1, or the division is by zero.
            image.setPixel(x, y, qRgba(x * 5 % 256, y * 9 % 256, (x ^ y) % 256, (x * 255) / (width - 1)));
        }
    }
    return image;
}

void compareColours(const QImage& actual, const QImage& expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            // pixel() returns ARGB, so alpha differences also fail the comparison; the message
            // shows both values in hex.
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs: %3 instead of %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(actual.pixel(x, y), 8, 16)
                                     .arg(expected.pixel(x, y), 8, 16)));
            }
        }
    }
}

// A header for the given layout and size, followed by a body of the given length.
QByteArray declared(int bits, int planes, int width, int height, int bytesPerLine, qsizetype bodyBytes)
{
    // The header is 128 bytes, and every field not set below stays zero.
    QByteArray data(128, '\0');
    // Bytes 0 to 2 are fixed leading values. The "not a PCX file" row shows that the reader
    // rejects a change to byte 0.
    data[0] = char(10);
    data[1] = char(5);
    data[2] = char(1);
    data[3] = char(bits);
    // Width and height are stored as their last index, width − 1, in two little-endian bytes; a
    // width of 30000 stores 29999 as 0x2F then 0x75.
    data[8] = char((width - 1) & 0xFF);
    data[9] = char(((width - 1) >> 8) & 0xFF);
    data[10] = char((height - 1) & 0xFF);
    data[11] = char(((height - 1) >> 8) & 0xFF);
    data[65] = char(planes);
    data[66] = char(bytesPerLine & 0xFF);
    data[67] = char((bytesPerLine >> 8) & 0xFF);
    // The body is filled with 0xFF, so the declared sizes, not the body's content, decide the
    // outcome.
    data.append(QByteArray(bodyBytes, char(0xFF)));
    return data;
}

} // namespace

// The slots are defined out of line below. QTest runs them in declaration order, and each _data
// slot feeds the rows of its matching test.
class tst_PcxReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decodesLayouts_data();
    void decodesLayouts();
    void runCrossingLineEnd();
    void pictureMadeByImageMagick_data();
    void pictureMadeByImageMagick();
    void refusesDamagedOrHostile_data();
    void refusesDamagedOrHostile();
    void bombIsRefusedBeforeDecoding();
    void readFileFailures();
};

void tst_PcxReader::decodesLayouts_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("encoded");
    QTest::addColumn<QImage>("picture");

    QTest::newRow("256 colours, odd width") << Layout::Paletted << true << indexedPicture(37, 11, 256);
    QTest::newRow("256 colours, plain") << Layout::Paletted << false << indexedPicture(20, 6, 256);
    QTest::newRow("24-bit, odd width") << Layout::TrueColour << true << colourPicture(21, 13);
    QTest::newRow("24-bit, plain") << Layout::TrueColour << false << colourPicture(16, 4);
    QTest::newRow("24-bit with alpha, odd width")
        << Layout::TrueColourAlpha << true << translucentPicture(23, 9);
    QTest::newRow("24-bit with alpha, plain")
        << Layout::TrueColourAlpha << false << translucentPicture(16, 5);
    QTest::newRow("16 colours packed") << Layout::SixteenPacked << true << indexedPicture(15, 9, 16);
    QTest::newRow("16 colours in 4 planes") << Layout::SixteenPlanar << true << indexedPicture(19, 7, 16);
    // With two colours only indexes 0 and 1 occur, so the table is reset to pure black and white.
    QImage monochrome = indexedPicture(27, 5, 2);
    monochrome.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    QTest::newRow("monochrome") << Layout::Monochrome << true << monochrome;
}

void tst_PcxReader::decodesLayouts()
{
    QFETCH(Layout, layout);
    QFETCH(bool, encoded);
    QFETCH(QImage, picture);

    // The encoder writes the picture in the row's layout, run-length encoded or plain, and the
    // read must reproduce every pixel.
    const QByteArray file = PcxTestEncoder::encode(picture, layout, encoded);
    const LoadedPicture decoded = PcxReader::read(file);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error));
    compareColours(decoded.image, picture);
}

void tst_PcxReader::runCrossingLineEnd()
{
    // 256-colour picture of 4 x 3, one byte per pixel: a single run of 12 covers all three lines.
    QImage picture(4, 3, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
    picture.fill(1);
    // The file is built by hand so the body holds exactly one run that crosses both line ends. The
    // byte 0xC0 | 12 repeats the next byte, index 1, twelve times, which fills all 4 × 3 pixels.
    QByteArray file = PcxTestEncoder::header(Layout::Paletted, 4, 3, 4, true, picture);
    file.append(char(0xC0 | 12));
    file.append(char(1));
    // Byte 12 marks the start of the 256-entry palette, three bytes per entry, that follows the
    // pixels. Entries beyond the two used are black.
    file.append(char(12));
    for (int index = 0; index < 256; ++index) {
        const QRgb colour = index < 2 ? picture.color(index) : qRgb(0, 0, 0);
        file.append(char(qRed(colour)));
        file.append(char(qGreen(colour)));
        file.append(char(qBlue(colour)));
    }
    const LoadedPicture decoded = PcxReader::read(file);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error));
    compareColours(decoded.image, picture);
}

void tst_PcxReader::pictureMadeByImageMagick_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("translucent");
    QTest::newRow("24-bit") << QStringList{QStringLiteral("-type"), QStringLiteral("TrueColor")} << false;
    QTest::newRow("256 colours") << QStringList{QStringLiteral("-type"), QStringLiteral("Palette")} << false;
    QTest::newRow("with transparency") << QStringList() << true;
}

void tst_PcxReader::pictureMadeByImageMagick()
{
    QFETCH(QStringList, options);
    QFETCH(bool, translucent);
    // convert is looked up on PATH, and the test skips rather than fails when it is absent.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        QSKIP("ImageMagick's convert is not installed");
    }
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString png = folder.filePath(QStringLiteral("picture.png"));
    const QString pcx = folder.filePath(QStringLiteral("picture.pcx"));
    QImage picture(33, 17, translucent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The picture is a checkerboard of 4 × 3 blocks in two colours. With translucency,
            // alpha climbs from 16 at x 0 to 16 + 32 × 239 / 32 = 255 at x 32.
            const int alpha = translucent ? 16 + x * 239 / 32 : 255;
            picture.setPixel(
                x, y, (x / 4 + y / 3) % 2 == 0 ? qRgba(200, 30, 30, alpha) : qRgba(20, 60, 240, alpha));
        }
    }
    QVERIFY(picture.save(png));
    QProcess process;
    // The arguments are the input, the row's options, then the output. The "with transparency" row
    // passes no options and leaves the layout to convert.
    process.start(convert, QStringList{png} + options + QStringList{pcx});
    // The test waits up to 60 s and then requires exit code 0, so a convert that cannot write PCX
    // fails here rather than at the read.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);

    const LoadedPicture decoded = PcxReader::readFile(pcx);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error));
    compareColours(decoded.image, picture);
}

void tst_PcxReader::refusesDamagedOrHostile_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");

    // Every damaged variant starts from one valid 64 × 40 true-colour file and changes single
    // header bytes.
    const QByteArray valid = PcxTestEncoder::encode(colourPicture(64, 40), Layout::TrueColour);
    QByteArray notPcx = valid;
    notPcx[0] = 'P';
    QByteArray inverted = valid;
    // Zeroing the stored width − 1 at bytes 8 and 9 while setting byte 4 to 5 puts the right edge
    // left of the left edge, as the row name says.
    inverted[8] = 0;
    inverted[9] = 0;
    inverted[4] = 5;
    QByteArray shortLines = valid;
    // Two bytes per line cannot hold a 64-pixel line, so the dimensions are refused.
    shortLines[66] = 2;
    shortLines[67] = 0;
    QByteArray fourColours = valid;
    // Two bits in one plane is a layout the reader does not take, and its message names both
    // numbers.
    fourColours[3] = 2;
    fourColours[65] = 1;

    QTest::newRow("empty") << QByteArray()
                           << QStringLiteral("PCX picture is truncated: the header is incomplete");
    QTest::newRow("header cut short")
        << valid.left(100) << QStringLiteral("PCX picture is truncated: the header is incomplete");
    // A body cut partway through gives the bare truncation message. A header with no body at all
    // is refused earlier, from the sizes alone, with the longer message.
    QTest::newRow("body cut in half")
        << valid.left(128 + (valid.size() - 128) / 2) << QStringLiteral("PCX picture is truncated");
    QTest::newRow("header only") << valid.left(128)
                                 << QStringLiteral(
                                        "PCX picture is truncated: its data cannot hold the picture");
    QTest::newRow("not a PCX file") << notPcx << QStringLiteral("Not a PCX picture");
    QTest::newRow("right edge left of left edge")
        << inverted << QStringLiteral("PCX picture has invalid dimensions");
    QTest::newRow("lines too short for the width")
        << shortLines << QStringLiteral("PCX picture has invalid dimensions");
    QTest::newRow("4 colours") << fourColours
                               << QStringLiteral("Unsupported PCX picture (2 bits per pixel, 1 planes)");
    // A side or a byte total over the limits is refused with the declared size in the message. The
    // next row's 16000 × 16000 in 3 planes is 768,000,000 bytes, even though each side passes.
    QTest::newRow("30000 x 30000") << declared(8, 1, 30000, 30000, 30000, 64)
                                   << QStringLiteral("PCX picture is too large (30000 x 30000)");
    QTest::newRow("within sides, over the byte limit")
        << declared(8, 3, 16000, 16000, 16000, 64)
        << QStringLiteral("PCX picture is too large (16000 x 16000)");
    // 65534 bytes per line over 16000 lines is 1,048,544,000 bytes, for a picture only 10 pixels
    // wide.
    QTest::newRow("huge bytes per line")
        << declared(8, 1, 10, 16000, 65534, 64) << QStringLiteral("PCX picture is too large (10 x 16000)");
}

void tst_PcxReader::refusesDamagedOrHostile()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, message);

    const LoadedPicture decoded = PcxReader::read(data);
    // Every refusal gives a null image alongside the message.
    QVERIFY(decoded.image.isNull());
    QCOMPARE(decoded.error, message);
}

void tst_PcxReader::bombIsRefusedBeforeDecoding()
{
    // 16000 x 16000 in 256 colours is within every limit, but 1 KiB of runs cannot hold 244 MiB of
    // pixels: the reader must say so from the sizes alone, before it takes the picture's memory.
    const QByteArray bomb = declared(8, 1, 16000, 16000, 16000, 1024);
    // This guards the premise: 256,000,000 bytes must stay within PictureLimits::maximumBytes, or
    // the refusal below would come from the size limit instead of the data check.
    QVERIFY(qint64(16000) * 16000 <= PictureLimits::maximumBytes);
    // Even if every byte pair were a run of the largest count, 63, the 1024 bytes would hold at
    // most 512 × 63 = 32256 pixels, far below 256,000,000.
    const LoadedPicture decoded = PcxReader::read(bomb);
    QVERIFY(decoded.image.isNull());
    QCOMPARE(decoded.error, QStringLiteral("PCX picture is truncated: its data cannot hold the picture"));
}

void tst_PcxReader::readFileFailures()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("missing.pcx"));
    const LoadedPicture notOpened = PcxReader::readFile(missing);
    QVERIFY(notOpened.image.isNull());
    // Only the prefix with the path is compared; the rest of the message is not fixed by the test.
    QVERIFY2(notOpened.error.startsWith(QStringLiteral("Cannot open file \"") + missing),
             qPrintable(notOpened.error));

    // A file far larger than its declared picture could ever be is not read into memory.
    const QString padded = folder.filePath(QStringLiteral("padded.pcx"));
    QFile file(padded);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(PcxTestEncoder::encode(colourPicture(4, 4), Layout::TrueColour));
    // 64 KiB of zeros after a 4 × 4 picture makes the file far larger than any encoding of that
    // picture. readFile refuses it with its own message instead of decoding it.
    file.write(QByteArray(64 * 1024, '\0'));
    file.close();
    const LoadedPicture notRead = PcxReader::readFile(padded);
    QVERIFY(notRead.image.isNull());
    QCOMPARE(notRead.error, QStringLiteral("PCX file is larger than its picture can be"));
}

// QTEST_APPLESS_MAIN builds no application object, so the reader is exercised without one.
QTEST_APPLESS_MAIN(tst_PcxReader)
#include "tst_PcxReader.moc"
