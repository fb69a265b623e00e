/*
 * Checks that PictureLoader reads still pictures of many types, refuses unknown, missing, damaged
 * and oversized files with fixed messages, and prepares a viewer image fitted into a bound along
 * with a wallpaper laid over a screen or several monitors. Test pictures are plain colour halves
 * or quadrants, so a probe at a known share of the image shows whether the right part landed in
 * the right place. PNG and JPEG headers are forged when a declared size must differ from the pixel
 * data, ImageMagick makes animated GIF and CMYK JPEG files, and JPEG results are compared with
 * Qt's own reading and smooth scaling.
 */
#include "picture/PictureLoader.h"
#include "support/PcxTestEncoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 64 x 48, columns 0 to 31 red and 32 to 63 blue, so one probe in each half tells whether a
// picture was read the right way round.
QImage testPicture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, x < 32 ? qRgb(220, 40, 40) : qRgb(30, 60, 230));
        }
    }
    return image;
}

// True only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Bitwise CRC-32 as PNG chunks need it: the register starts at all ones, each byte is folded in
// low bit first, and the result is inverted. The term 0u - (crc & 1u) is all ones when the low bit
// is set and zero otherwise, so the polynomial is applied only then, without a branch.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Most significant byte first, as PNG stores its lengths and sizes; 0x01020304 appends 01 02 03
// 04.
void appendBigEndian32(QByteArray& out, quint32 value)
{
    for (int index = 3; index >= 0; --index) {
        out.append(char((value >> (8 * index)) & 0xFF));
    }
}

// A PNG chunk: the body's length, then the type and body, then a CRC computed over the type and
// body but not the length.
void appendChunk(QByteArray& out, const char* type, const QByteArray& body)
{
    appendBigEndian32(out, quint32(body.size()));
    const QByteArray typed = QByteArray(type) + body;
    out.append(typed);
    appendBigEndian32(out, crc32(typed));
}

// A well-formed PNG that declares an RGB picture of the given size and holds almost no pixel data.
QByteArray pngDeclaring(int width, int height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian32(header, quint32(width));
    appendBigEndian32(header, quint32(height));
    // After width and height: bit depth 8 and colour type 2 (truecolour), then zero compression,
    // filter and interlace methods.
    header.append(char(8));
    header.append(char(2));
    header.append(3, '\0');
    appendChunk(png, "IHDR", header);
    // The image data chunk is far too short for the declared size, so only a reader that checks
    // the size before decoding answers with a size error.
    appendChunk(png, "IDAT", QByteArray("\x78\x9c", 2));
    appendChunk(png, "IEND", QByteArray());
    return png;
}

// True when either side exceeds the bound, the condition under which the expected viewer size is
// scaled down.
bool largerThanBound(QSize size, QSize bound)
{
    return size.width() > bound.width() || size.height() > bound.height();
}

} // namespace

class tst_PictureLoader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loadsStillTypes_data();
    void loadsStillTypes();
    void failures_data();
    void failures();
    void firstFrameOfAnimation();
    void readsWithinBound_data();
    void readsWithinBound();
    void eachMonitorShowsTheWholePicture_data();
    void eachMonitorShowsTheWholePicture();
    void jpegForScreen_data();
    void jpegForScreen();
    void jpegFailures_data();
    void jpegFailures();

private:
    QTemporaryDir m_folder;
};

void tst_PictureLoader::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

// Rows pair a file extension with the Qt writer format that creates the content; an empty format
// means the PCX test encoder writes it, and lossless decides whether colours must match exactly.
void tst_PictureLoader::loadsStillTypes_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QByteArray>("writerFormat");
    QTest::addColumn<bool>("lossless");

    QTest::newRow("JPG") << QStringLiteral("JPG") << QByteArray("jpeg") << false;
    QTest::newRow("BMP") << QStringLiteral("BMP") << QByteArray("bmp") << true;
    QTest::newRow("PNG") << QStringLiteral("PNG") << QByteArray("png") << true;
    QTest::newRow("TIF") << QStringLiteral("TIF") << QByteArray("tiff") << true;
    QTest::newRow("WebP") << QStringLiteral("WEBP") << QByteArray("webp") << false;
    QTest::newRow("PCX") << QStringLiteral("PCX") << QByteArray() << true;
    // Web sources often serve another type than their address names: the content decides.
    QTest::newRow("PNG content named JPG") << QStringLiteral("JPG") << QByteArray("png") << true;
}

void tst_PictureLoader::loadsStillTypes()
{
    QFETCH(QString, extension);
    QFETCH(QByteArray, writerFormat);
    QFETCH(bool, lossless);

    const QString path = m_folder.filePath(QStringLiteral("wallpaper.") + extension);
    const QImage picture = testPicture();
    if (writerFormat.isEmpty()) {
        QVERIFY(writeFile(path, PcxTestEncoder::encode(picture, PcxTestEncoder::Layout::TrueColour)));
    } else {
        // Formats such as TIFF and WebP need optional Qt plug-ins, so the row is skipped rather
        // than failed when the writer is missing.
        if (!QImageWriter::supportedImageFormats().contains(writerFormat)) {
            QSKIP("this Qt has no image plug-in for the format (qt6-image-formats-plugins)");
        }
        QVERIFY(picture.save(path, writerFormat.constData()));
    }

    const LoadedPicture loaded = PictureLoader::loadStill(path);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    QVERIFY(!loaded.image.isNull());
    QCOMPARE(loaded.image.size(), picture.size());
    // One probe in the red half and one in the blue half.
    const QPoint probes[] = {QPoint(8, 8), QPoint(56, 40)};
    for (const QPoint& probe : probes) {
        const QColor actual = loaded.image.pixelColor(probe);
        const QColor expected = picture.pixelColor(probe);
        // Lossy types may shift each channel by up to 12.
        const int tolerance = lossless ? 0 : 12;
        QVERIFY2(qAbs(actual.red() - expected.red()) <= tolerance &&
                     qAbs(actual.green() - expected.green()) <= tolerance &&
                     qAbs(actual.blue() - expected.blue()) <= tolerance,
                 qPrintable(actual.name() + QStringLiteral(" instead of ") + expected.name()));
    }
}

void tst_PictureLoader::failures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    // A real JPEG is made once on disk and read back, for rows that need readable picture content.
    QByteArray jpeg;
    {
        QImage picture = testPicture();
        QFile::remove(m_folder.filePath(QStringLiteral("source.jpg")));
        picture.save(m_folder.filePath(QStringLiteral("source.jpg")), "jpeg");
        QFile file(m_folder.filePath(QStringLiteral("source.jpg")));
        file.open(QIODevice::ReadOnly);
        jpeg = file.readAll();
    }
    // The extension alone decides that this file is refused, whatever it holds.
    QTest::newRow("type ERR, even with a readable picture inside")
        << QStringLiteral("wallpaper.ERR") << jpeg << QStringLiteral("Unknown picture file extension (.ERR)");
    // No content, so no file is written; %1 is the path and %2 the system's reason, both filled in
    // by the test.
    QTest::newRow("missing file") << QStringLiteral("absent.JPG") << QByteArray()
                                  << QStringLiteral("Cannot open file \"%1\": %2");
    // An empty message means only the failure is checked, not its wording.
    QTest::newRow("damaged PNG") << QStringLiteral("damaged.PNG")
                                 << QByteArray("\x89PNG\r\n\x1a\n garbage", 17) << QString();
    QTest::newRow("truncated JPEG") << QStringLiteral("truncated.JPG") << jpeg.left(40) << QString();
    QTest::newRow("PNG declaring 30000 x 30000") << QStringLiteral("bomb.PNG") << pngDeclaring(30000, 30000)
                                                 << QStringLiteral("Picture is too large (30000 x 30000)");
    // The row name says the sides pass but the memory limit does not; the message has the same
    // form as for 30000 x 30000.
    QTest::newRow("PNG within sides, over the memory limit")
        << QStringLiteral("large.PNG") << pngDeclaring(16000, 16000)
        << QStringLiteral("Picture is too large (16000 x 16000)");
    // Its content is built in failures() from a tiny paletted PCX.
    QTest::newRow("PCX declaring 30000 x 30000")
        << QStringLiteral("bomb.PCX") << QByteArray()
        << QStringLiteral("PCX picture is too large (30000 x 30000)");
}

void tst_PictureLoader::failures()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);

    const QString path = m_folder.filePath(fileName);
    // The PCX header's maximum x and y are stored little-endian at offsets 8 and 10; writing 29999
    // there makes a 1 x 1 picture declare 30000 x 30000, as the expected message shows.
    if (fileName == QLatin1String("bomb.PCX")) {
        QImage tiny(1, 1, QImage::Format_Indexed8);
        tiny.setColorTable({qRgb(0, 0, 0)});
        tiny.fill(0);
        QByteArray data = PcxTestEncoder::encode(tiny, PcxTestEncoder::Layout::Paletted);
        data[8] = char(29999 & 0xFF);
        data[9] = char(29999 >> 8);
        data[10] = char(29999 & 0xFF);
        data[11] = char(29999 >> 8);
        content = data;
    }
    // Rows with no content leave the file absent.
    if (!content.isEmpty()) {
        QVERIFY(writeFile(path, content));
    }

    const LoadedPicture loaded = PictureLoader::loadStill(path);
    QVERIFY(loaded.image.isNull());
    QVERIFY(!loaded.ok());
    // The expected text is filled with the path and with the error string of a failed open of the
    // same path.
    if (message.contains(QLatin1String("%2"))) {
        // The reason is the system's own words ("No such file or directory", "File not found.").
        QFile missing(path);
        QVERIFY(!missing.open(QIODevice::ReadOnly));
        QCOMPARE(loaded.error, message.arg(path, missing.errorString()));
    } else if (!message.isEmpty()) {
        // A message with %1 takes the path; others are compared as they stand.
        QCOMPARE(loaded.error, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
    }
}

void tst_PictureLoader::firstFrameOfAnimation()
{
    // An animated GIF is made with ImageMagick; without it the test is skipped.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        QSKIP("ImageMagick's convert is not installed");
    }
    const QString path = m_folder.filePath(QStringLiteral("wallpaper.GIF"));
    QProcess process;
    // Two 40 x 30 frames, red then blue, looping forever; the loader must return the first, red
    // one.
    process.start(convert, {QStringLiteral("-delay"), QStringLiteral("10"), QStringLiteral("-size"),
                            QStringLiteral("40x30"), QStringLiteral("xc:red"), QStringLiteral("xc:blue"),
                            QStringLiteral("-loop"), QStringLiteral("0"), QStringLiteral("gif:") + path});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);

    const LoadedPicture frame = PictureLoader::loadStill(path);
    QVERIFY2(frame.ok(), qPrintable(frame.error));
    QCOMPARE(frame.image.size(), QSize(40, 30));
    QCOMPARE(frame.image.pixelColor(5, 5), QColor(Qt::red));

    // A missing GIF fails like any missing still picture.
    const LoadedPicture absent = PictureLoader::loadStill(m_folder.filePath(QStringLiteral("absent.GIF")));
    QVERIFY(absent.image.isNull());
    QVERIFY(!absent.ok());
}

// Left half red, right half blue, in the given type.
static QString writeHalves(const QString& path, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            line[x] = x < size.width() / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
        }
    }
    // PCX goes through the test encoder as 24-bit true colour; for every other type Qt picks the
    // format from the path's suffix, at quality 90.
    const bool written =
        path.endsWith(QLatin1String(".PCX"))
            ? writeFile(path, PcxTestEncoder::encode(picture.convertToFormat(QImage::Format_RGB888),
                                                     PcxTestEncoder::Layout::TrueColour))
            : picture.save(path, nullptr, 90);
    // An empty path tells the caller the file could not be written.
    return written ? path : QString();
}

// Expected read sizes keep the aspect ratio: 8000 x 6000 into 1280 x 1024 scales by 1280 / 8000 =
// 0.16, giving 1280 x 960; 640 x 480 into 320 x 320 gives 320 x 240. A picture inside the bound,
// or an empty bound, is read at its own size.
void tst_PictureLoader::readsWithinBound_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QSize>("read");
    QTest::newRow("JPEG of 8000 x 6000 into a screen")
        << QStringLiteral("large.JPG") << QSize(8000, 6000) << QSize(1280, 1024) << QSize(1280, 960);
    QTest::newRow("PCX into a narrow bound")
        << QStringLiteral("wide.PCX") << QSize(640, 480) << QSize(320, 320) << QSize(320, 240);
    QTest::newRow("PNG inside the bound")
        << QStringLiteral("small.PNG") << QSize(64, 48) << QSize(320, 320) << QSize(64, 48);
    QTest::newRow("no bound") << QStringLiteral("whole.PNG") << QSize(640, 480) << QSize() << QSize(640, 480);
}

void tst_PictureLoader::readsWithinBound()
{
    QFETCH(QString, fileName);
    QFETCH(QSize, size);
    QFETCH(QSize, bound);
    QFETCH(QSize, read);
    const QString path = writeHalves(m_folder.filePath(fileName), size);
    QVERIFY(!path.isEmpty());

    // Without a wallpaper layout only the viewer image is made, and the wallpaper stays null.
    const PictureLoader::ScreenPictures pictures = PictureLoader::decodeForScreen(path, bound, std::nullopt);
    QVERIFY2(pictures.ok(), qPrintable(pictures.error));
    QCOMPARE(pictures.naturalSize, size);
    QCOMPARE(pictures.image.size(), read);
    QVERIFY(pictures.wallpaper.isNull());
    // Two pixels in from the left edge must be red and three in from the right blue, so the halves
    // are neither swapped nor cut.
    QCOMPARE(pictures.image.pixelColor(2, read.height() / 2).red() > 200, true);
    QCOMPARE(pictures.image.pixelColor(read.width() - 3, read.height() / 2).blue() > 200, true);
    // The single-picture loader with the same bound must agree on the size.
    QCOMPARE(PictureLoader::loadStillWithin(path, bound).image.size(), read);
}

void tst_PictureLoader::eachMonitorShowsTheWholePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<WallpaperStyle>("style");
    QTest::newRow("stretched") << QSize(320, 240) << WallpaperStyle::Stretch;
    QTest::newRow("centred") << QSize(320, 240) << WallpaperStyle::Center;
    // 2400 x 1200 is wider than either monitor, so centred it covers both entirely.
    QTest::newRow("centred, larger than the monitors") << QSize(2400, 1200) << WallpaperStyle::Center;
}

// Two monitors of different sizes side by side, the smaller one lower: each shows the picture's left half
// left of its own middle and the right half right of it, never a part of one picture spread over both.
void tst_PictureLoader::eachMonitorShowsTheWholePicture()
{
    QFETCH(QSize, size);
    QFETCH(WallpaperStyle, style);
    const QString path = writeHalves(m_folder.filePath(QStringLiteral("monitors.PNG")), size);
    QVERIFY(!path.isEmpty());
    // The screen is the bounding box of both monitors, 800 + 640 wide and 600 high; the second
    // monitor's 100-pixel drop leaves a strip above it outside any monitor.
    const QList<QRect> monitors = {QRect(0, 0, 800, 600), QRect(800, 100, 640, 480)};
    const QSize screen(1440, 600);

    const PictureLoader::ScreenPictures pictures =
        PictureLoader::decodeForScreen(path, screen, PictureLoader::WallpaperLayout{screen, style, monitors});
    QVERIFY2(pictures.ok(), qPrintable(pictures.error));
    QCOMPARE(pictures.wallpaper.size(), screen);
    // A stretched picture, or a centred one wider than the larger monitor, covers each monitor, so
    // the halves reach the monitor's edges; otherwise they reach half the picture's width from the
    // monitor's centre.
    const bool fillsMonitors = style == WallpaperStyle::Stretch || size.width() > 800;
    for (const QRect& monitor : monitors) {
        const int middle = monitor.center().y();
        const int reach = fillsMonitors ? monitor.width() / 2 : size.width() / 2;
        // Probes sit 4 pixels inside each end of that reach on the monitor's middle row. For 320 x
        // 240 centred on the first monitor, centre x 399 and reach 160 put them at 243 and 555.
        const QColor left = pictures.wallpaper.pixelColor(monitor.center().x() - reach + 4, middle);
        const QColor right = pictures.wallpaper.pixelColor(monitor.center().x() + reach - 4, middle);
        QVERIFY2(left.red() > 200 && left.blue() < 50, qPrintable(left.name()));
        QVERIFY2(right.blue() > 200 && right.red() < 50, qPrintable(right.name()));
        // A centred picture smaller than the monitor leaves the monitor's corner black.
        if (!fillsMonitors)
            QCOMPARE(pictures.wallpaper.pixelColor(monitor.topLeft() + QPoint(2, 2)), QColor(Qt::black));
    }
}

namespace {

enum class JpegKind
{
    Baseline,
    Progressive,
    Grey,
    Cmyk,
};

// Colours in the order top left, top right, bottom left, bottom right; the grey set keeps the
// quadrants apart in a grey JPEG.
const QRgb quadrantColours[4] = {qRgb(230, 30, 30), qRgb(30, 200, 40), qRgb(40, 40, 220), qRgb(240, 220, 30)};
const QRgb quadrantGreys[4] = {qRgb(30, 30, 30), qRgb(100, 100, 100), qRgb(170, 170, 170),
                               qRgb(240, 240, 240)};

// Top left, top right, bottom left, bottom right: each quadrant of its own colour (or grey).
QImage quadrants(QSize size, JpegKind kind)
{
    const QRgb* colours = kind == JpegKind::Grey ? quadrantGreys : quadrantColours;
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Top rows add 0 and bottom rows 2, left columns 0 and right columns 1, giving the
            // index into the colour table.
            line[x] = colours[(y < size.height() / 2 ? 0 : 2) + (x < size.width() / 2 ? 0 : 1)];
        }
    }
    return kind == JpegKind::Grey ? picture.convertToFormat(QImage::Format_Grayscale8) : picture;
}

// The colour the picture holds at a point in the picture's own coordinates, fractional points
// included.
QRgb quadrantAt(QPointF point, QSize size, JpegKind kind)
{
    const QRgb* colours = kind == JpegKind::Grey ? quadrantGreys : quadrantColours;
    return colours[(point.y() < size.height() / 2.0 ? 0 : 2) + (point.x() < size.width() / 2.0 ? 0 : 1)];
}

bool writeJpeg(const QString& path, const QImage& picture, JpegKind kind)
{
    // A CMYK JPEG is made by ImageMagick from a PNG saved beside the target; false when the tool
    // is missing or any step fails, which jpegForScreen treats as a reason to skip.
    if (kind == JpegKind::Cmyk) {
        const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        const QString source = path + QStringLiteral(".png");
        if (convert.isEmpty() || !picture.save(source)) {
            return false;
        }
        return QProcess::execute(convert, {source, QStringLiteral("-colorspace"), QStringLiteral("CMYK"),
                                           QStringLiteral("-quality"), QStringLiteral("95"),
                                           QStringLiteral("jpg:") + path}) == 0;
    }
    // Quality 95 keeps the quadrants' colours close to their values, and the progressive flag
    // selects the progressive kind.
    QImageWriter writer(path, "jpeg");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(kind == JpegKind::Progressive);
    return writer.write(picture);
}

// True when each of red, green and blue is within the tolerance; alpha is ignored.
bool near(QRgb actual, QRgb expected, int tolerance)
{
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance &&
           qAbs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// The share of pixels that differ clearly: a part placed a few pixels off shows at once along the
// quadrants' edges, where the two decoders' rounding does not.
double clearlyDifferent(const QImage& actual, const QImage& expected)
{
    // Both images must have the same size, since the rows of expected are read with the width and
    // height of actual.
    const QImage first = actual.convertToFormat(QImage::Format_RGB32);
    const QImage second = expected.convertToFormat(QImage::Format_RGB32);
    qint64 different = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* one = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* other = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            // A pixel counts as different when any channel differs by more than 48.
            different += near(one[x], other[x], 48) ? 0 : 1;
        }
    }
    // Divided by the pixel count, so a limit of 0.001 allows one pixel in a thousand.
    return double(different) / (qint64(first.width()) * first.height());
}

} // namespace

void tst_PictureLoader::jpegForScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<JpegKind>("kind");
    QTest::addColumn<bool>("withWallpaper");
    QTest::addColumn<WallpaperStyle>("style");
    QTest::addColumn<QSize>("bound");
    // Rows cover a viewer alone and wallpapers stretched or centred, for baseline, progressive,
    // grey and CMYK JPEGs; 1280 x 800 is exactly twice the 640 x 400 screen, 1001 x 777 centred
    // starts at (-180, -188), off the block grid, and bounds of 500 or 1000 make the viewer
    // smaller or larger than the screen.
    const QSize screen(640, 400);

    QTest::newRow("viewer alone, larger than the bound")
        << QSize(1600, 1200) << JpegKind::Baseline << false << WallpaperStyle::Stretch << screen;
    QTest::newRow("stretched, larger than the screen")
        << QSize(1600, 1200) << JpegKind::Baseline << true << WallpaperStyle::Stretch << screen;
    QTest::newRow("stretched, a DCT scale of the screen")
        << QSize(1280, 800) << JpegKind::Baseline << true << WallpaperStyle::Stretch << screen;
    QTest::newRow("stretched, smaller than the screen")
        << QSize(320, 240) << JpegKind::Baseline << true << WallpaperStyle::Stretch << screen;
    QTest::newRow("stretched, progressive")
        << QSize(1600, 1200) << JpegKind::Progressive << true << WallpaperStyle::Stretch << screen;
    QTest::newRow("stretched, grey") << QSize(1600, 1200) << JpegKind::Grey << true << WallpaperStyle::Stretch
                                     << screen;
    QTest::newRow("stretched, CMYK") << QSize(1600, 1200) << JpegKind::Cmyk << true << WallpaperStyle::Stretch
                                     << screen;
    QTest::newRow("centred, smaller than the screen")
        << QSize(320, 240) << JpegKind::Baseline << true << WallpaperStyle::Center << screen;
    QTest::newRow("centred, larger than the screen and the bound")
        << QSize(1600, 1200) << JpegKind::Baseline << true << WallpaperStyle::Center << screen;
    QTest::newRow("centred, middle off the blocks' grid")
        << QSize(1001, 777) << JpegKind::Baseline << true << WallpaperStyle::Center << QSize(500, 500);
    QTest::newRow("centred, wider than the screen only")
        << QSize(1200, 300) << JpegKind::Baseline << true << WallpaperStyle::Center << screen;
    QTest::newRow("centred, larger than the screen, within the bound")
        << QSize(800, 500) << JpegKind::Baseline << true << WallpaperStyle::Center << QSize(1000, 1000);
    QTest::newRow("centred, progressive")
        << QSize(1600, 1200) << JpegKind::Progressive << true << WallpaperStyle::Center << screen;
    QTest::newRow("centred, grey") << QSize(1600, 1200) << JpegKind::Grey << true << WallpaperStyle::Center
                                   << screen;
    QTest::newRow("centred, CMYK") << QSize(1600, 1200) << JpegKind::Cmyk << true << WallpaperStyle::Center
                                   << screen;
}

// Both pictures of one read hold the quadrants where they belong, and match what Qt makes of the same
// file: the whole picture fitted into the bound, and the wallpaper stretched over the screen or, centred,
// the picture's middle at its own scale.
void tst_PictureLoader::jpegForScreen()
{
    QFETCH(QSize, size);
    QFETCH(JpegKind, kind);
    QFETCH(bool, withWallpaper);
    QFETCH(WallpaperStyle, style);
    QFETCH(QSize, bound);
    const QSize screen(640, 400);
    const QString path = m_folder.filePath(QStringLiteral("wallpaper.JPG"));
    // Removing any earlier file first keeps a failed write from leaving the previous row's picture
    // to be read.
    QFile::remove(path);
    // Only the CMYK kind may fail to be written, and then only for want of ImageMagick; any other
    // failure fails the test.
    if (!writeJpeg(path, quadrants(size, kind), kind)) {
        QVERIFY2(kind == JpegKind::Cmyk, "cannot write the JPEG");
        QSKIP("ImageMagick's convert is not installed");
    }
    // Qt's own decode of the file is the reference for both results.
    const QImage whole(path);
    QCOMPARE(whole.size(), size);

    std::optional<PictureLoader::WallpaperLayout> layout;
    if (withWallpaper) {
        layout = PictureLoader::WallpaperLayout{screen, style};
    }
    const PictureLoader::ScreenPictures pictures = PictureLoader::decodeForScreen(path, bound, layout);
    QVERIFY2(pictures.ok(), qPrintable(pictures.error));
    QCOMPARE(pictures.naturalSize, size);

    // For 1600 x 1200 into 640 x 400 the height limits: 400 * 1600 / 1200 gives 533 x 400.
    const QSize viewer = largerThanBound(size, bound) ? size.scaled(bound, Qt::KeepAspectRatio) : size;
    QCOMPARE(pictures.image.size(), viewer);
    for (const QPointF share :
         {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
        // Probes at the centre of each quadrant, in viewer pixels, must show that quadrant's
        // colour within 40.
        const QPoint probe(int(share.x() * viewer.width()), int(share.y() * viewer.height()));
        const QRgb expected =
            quadrantAt(QPointF(share.x() * size.width(), share.y() * size.height()), size, kind);
        QVERIFY2(near(pictures.image.pixel(probe), expected, 40),
                 qPrintable(QColor(pictures.image.pixel(probe)).name()));
    }
    // Fewer than one pixel in a thousand may differ clearly from Qt's smooth scaling of the whole
    // picture to the same size.
    QVERIFY(clearlyDifferent(pictures.image,
                             whole.scaled(viewer, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)) < 0.001);
    if (!withWallpaper) {
        QVERIFY(pictures.wallpaper.isNull());
        return;
    }

    QCOMPARE(pictures.wallpaper.size(), screen);
    // The expected wallpaper starts black so that screen left uncovered by a centred picture stays
    // black.
    QImage expected(screen, QImage::Format_RGB32);
    expected.fill(Qt::black);
    QRect placed;
    if (style == WallpaperStyle::Stretch) {
        placed = QRect(QPoint(0, 0), screen);
        expected = whole.scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        // Centred, the picture keeps its own scale and a negative offset crops it: 1600 x 1200 on
        // 640 x 400 is placed at (-480, -400), showing only its middle.
        placed =
            QRect(QPoint((screen.width() - size.width()) / 2, (screen.height() - size.height()) / 2), size);
        QPainter painter(&expected);
        painter.drawImage(placed.topLeft(), whole);
    }
    // One resampling of the whole picture leaves the quadrants' edges as sharp as the reference's; a
    // CMYK picture still takes Qt's way (read into the bound, then stretched), which blurs them, and so
    // does every JPEG on Windows, where the program has no libjpeg of its own.
#ifdef Q_OS_WIN
    const bool qtsWay = true;
#else
    const bool qtsWay = kind == JpegKind::Cmyk;
#endif
    const double different = clearlyDifferent(pictures.wallpaper, expected);
    QVERIFY2(different < (qtsWay ? 0.005 : 0.001), qPrintable(QString::number(different)));
    // Only the part of the picture on screen can be probed; its quarter points are mapped back
    // into picture coordinates to find the expected quadrant.
    const QRect visible = placed.intersected(QRect(QPoint(0, 0), screen));
    for (const QPointF share :
         {QPointF(0.25, 0.25), QPointF(0.75, 0.25), QPointF(0.25, 0.75), QPointF(0.75, 0.75)}) {
        const QPointF onScreen(visible.x() + share.x() * visible.width(),
                               visible.y() + share.y() * visible.height());
        const QPointF inPicture((onScreen.x() - placed.x()) * size.width() / placed.width(),
                                (onScreen.y() - placed.y()) * size.height() / placed.height());
        const QRgb shown = pictures.wallpaper.pixel(onScreen.toPoint());
        QVERIFY2(near(shown, quadrantAt(inPicture, size, kind), 40), qPrintable(QColor(shown).name()));
    }
    // When the picture does not cover the whole screen, the top left corner lies outside it and
    // must be black.
    if (visible != QRect(QPoint(0, 0), screen)) {
        QCOMPARE(pictures.wallpaper.pixelColor(1, 1), QColor(Qt::black));
    }
}

// A JPEG whose frame header declares the given size, its pixels those of a small picture.
static QByteArray jpegDeclaring(const QByteArray& jpeg, int width, int height)
{
    QByteArray declaring = jpeg;
    // Finds the first baseline frame marker; a JPEG without one yields an empty array, which
    // jpegFailures rejects. After the marker come two length bytes and one precision byte, then
    // height and width, each as two bytes with the high byte first.
    const qsizetype frame = declaring.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0) {
        return {};
    }
    declaring[frame + 5] = char(height >> 8);
    declaring[frame + 6] = char(height & 0xFF);
    declaring[frame + 7] = char(width >> 8);
    declaring[frame + 8] = char(width & 0xFF);
    return declaring;
}

void tst_PictureLoader::jpegFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    // The small JPEG is encoded in memory; only its frame header is changed later.
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(quadrants(QSize(64, 48), JpegKind::Baseline).save(&buffer, "jpeg"));
    }
    QTest::newRow("declaring 30000 x 30000")
        << jpegDeclaring(jpeg, 30000, 30000) << QStringLiteral("Picture is too large (30000 x 30000)");
    QTest::newRow("within sides, over the memory limit")
        << jpegDeclaring(jpeg, 16000, 16000) << QStringLiteral("Picture is too large (16000 x 16000)");
    // Qt's reader says what is wrong with a file libjpeg cannot read, in the words it always used.
    QTest::newRow("header cut short") << jpeg.left(40) << QString();
    // Starts like a JPEG but holds no frame, so no size can be read.
    QTest::newRow("no frame") << QByteArray("\xFF\xD8\xFF\xE0 garbage that is no JPEG", 28) << QString();
}

void tst_PictureLoader::jpegFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QVERIFY(!content.isEmpty());
    const QString path = m_folder.filePath(QStringLiteral("broken.JPG"));
    QVERIFY(writeFile(path, content));
    // Rows without a message expect exactly the error string Qt's reader gives for the same file.
    if (message.isEmpty()) {
        QImageReader reader(path);
        QVERIFY(reader.read().isNull());
        message = reader.errorString();
    }

    // Both wallpaper styles must fail alike, with neither image produced.
    for (const WallpaperStyle style : {WallpaperStyle::Stretch, WallpaperStyle::Center}) {
        const PictureLoader::ScreenPictures pictures = PictureLoader::decodeForScreen(
            path, QSize(640, 400), PictureLoader::WallpaperLayout{QSize(640, 400), style});
        QVERIFY(!pictures.ok());
        QCOMPARE(pictures.error, message);
        QVERIFY(pictures.image.isNull());
        QVERIFY(pictures.wallpaper.isNull());
    }
}

QTEST_MAIN(tst_PictureLoader)
#include "tst_PictureLoader.moc"
