#include "picture/PictureLoader.h"

#include "picture/PcxReader.h"
#include "picture/PictureBuffer.h"
#include "picture/PictureLimits.h"
#ifdef TAVELIN_LIBJPEG
#include "picture/linux/LibjpegReader.h"
#endif

#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QStringList>

namespace {

LoadedPicture failure(const QString& message)
{
    return LoadedPicture{QImage(), message, QSize()};
}

bool knownExtension(const QString& extension)
{
    static const QStringList extensions = {
        QStringLiteral("JPG"),  QStringLiteral("JPEG"), QStringLiteral("BMP"),
        QStringLiteral("PNG"),  QStringLiteral("TIF"),  QStringLiteral("TIFF"),
        QStringLiteral("WEBP"), QStringLiteral("GIF"),  QStringLiteral("PCX")};
    return extensions.contains(extension);
}

QString tooLarge(const QSize& size)
{
    return QStringLiteral("Picture is too large (%1 x %2)").arg(size.width()).arg(size.height());
}

bool largerThan(const QSize& size, const QSize& bound)
{
    return bound.isValid() && (size.width() > bound.width() || size.height() > bound.height());
}

QSize fittedInto(const QSize& size, const QSize& bound)
{
    return size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Reads the picture, scaled down into bound where it is larger, or only the clip (in the picture's
// own pixels) when one is given.
LoadedPicture readWithQt(const QString& path, QSize bound, const QRect& clip = QRect())
{
    PictureLimits::limitImageReaders();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(QStringLiteral("Cannot open file \"%1\": %2").arg(path, file.errorString()));
    }
    QImageReader reader(&file);
    const QSize declared = reader.size();
    if (declared.isValid() && PictureLimits::exceedsLimits(declared)) {
        return failure(tooLarge(declared));
    }
    if (clip.isValid()) {
        reader.setClipRect(clip);
    } else if (largerThan(declared, bound)) {
        reader.setScaledSize(fittedInto(declared, bound));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return failure(reader.errorString());
    }
    const QSize natural = declared.isValid() ? declared : image.size();
    return LoadedPicture{image, QString(), natural};
}

LoadedPicture readPcx(const QString& path, QSize bound, const QRect& clip = QRect())
{
    LoadedPicture picture = PcxReader::readFile(path);
    if (!picture.ok()) {
        return picture;
    }
    if (clip.isValid()) {
        picture.image = picture.image.copy(clip);
    } else if (largerThan(picture.image.size(), bound)) {
        picture.image = picture.image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

LoadedPicture readPicture(const QString& path, QSize bound, const QRect& clip = QRect())
{
    const QString extension = QFileInfo(path).suffix().toUpper();
    if (!knownExtension(extension)) {
        return failure(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    }
    return extension == QLatin1String("PCX") ? readPcx(path, bound, clip) : readWithQt(path, bound, clip);
}

// The part of a centred picture that its screen shows, in the picture's own pixels: where the
// picture is larger than the screen, the middle; elsewhere all of it.
QRect centredPart(const QSize& picture, const QSize& screen)
{
    const int width = std::min(picture.width(), screen.width());
    const int height = std::min(picture.height(), screen.height());
    return {(picture.width() - width) / 2, (picture.height() - height) / 2, width, height};
}

// What one monitor shows of a wallpaper: the largest monitor's size, or the screen's where it is one.
QSize largestMonitor(const PictureLoader::WallpaperLayout& layout)
{
    QSize largest;
    for (const QRect& monitor : layout.monitors) {
        largest = largest.expandedTo(monitor.size());
    }
    return layout.monitors.isEmpty() ? layout.screen : largest;
}

// The picture stretched to size, on black where it has transparency. Bilinear, as a smooth QPainter
// draws: a JPEG comes decoded at the DCT scale just above the size and other pictures come read within
// the bound, so little is left to average away, and it costs about half of QImage::scaled's area
// averaging, whose result also takes ordinary pages.
QImage resampled(const QImage& picture, const QSize& size)
{
    if (picture.size() == size && picture.format() == QImage::Format_RGB32) {
        return picture;
    }
    QImage canvas = newPictureBuffer(size);
    if (canvas.isNull()) {
        return canvas;
    }
    if (picture.hasAlphaChannel()) {
        canvas.fill(Qt::black);
    }
    QPainter painter(&canvas);
    painter.setCompositionMode(picture.hasAlphaChannel() ? QPainter::CompositionMode_SourceOver
                                                         : QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), picture);
    return canvas;
}

#ifdef TAVELIN_LIBJPEG
// A JPEG is decoded once, at the coarsest DCT scale that still covers both the viewer's copy and the
// wallpaper, and each of them is resampled from that decode once at most. A centred picture larger
// than both the bound and its screen has its middle decoded on its own at full scale. Nothing where libjpeg
// cannot read the file: the common way then reads it, and says why where it cannot either.
std::optional<PictureLoader::ScreenPictures>
decodeJpegForScreen(const QString& path, QSize bound,
                    const std::optional<PictureLoader::WallpaperLayout>& wallpaper)
{
    const std::optional<QSize> natural = LibjpegReader::readableSize(path);
    if (!natural) {
        return std::nullopt;
    }
    if (PictureLimits::exceedsLimits(*natural)) {
        return PictureLoader::ScreenPictures{QSize(), QImage(), QImage(), tooLarge(*natural)};
    }
    const QSize viewer = largerThan(*natural, bound) ? fittedInto(*natural, bound) : *natural;
    QSize needed = viewer;
    std::optional<QRect> middle;
    if (wallpaper) {
        const QSize shown = largestMonitor(*wallpaper);
        if (wallpaper->style == WallpaperStyle::Stretch) {
            needed = needed.expandedTo(shown);
        } else if (viewer != *natural && largerThan(*natural, shown)) {
            middle = centredPart(*natural, shown);
        } else {
            needed = *natural;
        }
    }
    const QImage decoded =
        LibjpegReader::decodeScaled(path, LibjpegReader::coarsestEighthsCovering(*natural, needed));
    if (decoded.isNull()) {
        return std::nullopt;
    }
    PictureLoader::ScreenPictures pictures{*natural, resampled(decoded, viewer), QImage(), QString()};
    if (wallpaper) {
        // Centred, the middle lands where the whole picture's middle would.
        const QImage shown = middle ? LibjpegReader::decodePart(path, *middle) : decoded;
        if (shown.isNull()) {
            return std::nullopt;
        }
        pictures.wallpaper = PictureLoader::composeScreenPicture(shown, *wallpaper);
    }
    return pictures;
}
#endif

} // namespace

namespace PictureLoader {

LoadedPicture loadStill(const QString& path)
{
    return readPicture(path, QSize());
}

LoadedPicture loadStillWithin(const QString& path, QSize bound)
{
    return readPicture(path, bound);
}

QImage composeScreenPicture(const QImage& picture, const QSize& screen, WallpaperStyle style)
{
    if (style == WallpaperStyle::Stretch || picture.size() == screen) {
        return resampled(picture, screen);
    }
    QImage canvas = newPictureBuffer(screen);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.drawImage(
        QPoint((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2), picture);
    return canvas;
}

QImage composeScreenPicture(const QImage& picture, const WallpaperLayout& layout)
{
    if (layout.monitors.isEmpty()) {
        return composeScreenPicture(picture, layout.screen, layout.style);
    }
    QImage canvas = newPictureBuffer(layout.screen);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    for (const QRect& monitor : layout.monitors) {
        painter.drawImage(monitor.topLeft(), composeScreenPicture(picture, monitor.size(), layout.style));
    }
    return canvas;
}

LoadedPicture composeDesktopPicture(const DesktopComposition& composition)
{
    QImage canvas(composition.desktop, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    for (const DesktopComposition::Part& part : composition.parts) {
        // A centred picture shows at its own size, so only a stretched one may be read smaller.
        const LoadedPicture picture =
            readPicture(part.file, composition.style == WallpaperStyle::Stretch ? part.area.size() : QSize());
        if (!picture.ok()) {
            return picture;
        }
        painter.drawImage(part.area.topLeft(),
                          composeScreenPicture(picture.image, part.area.size(), composition.style));
    }
    painter.end();
    return {canvas, QString(), composition.desktop};
}

ScreenPictures decodeForScreen(const QString& path, QSize bound,
                               const std::optional<WallpaperLayout>& wallpaper)
{
#ifdef TAVELIN_LIBJPEG
    const QString extension = QFileInfo(path).suffix().toUpper();
    if (knownExtension(extension) && extension != QLatin1String("PCX")) {
        if (std::optional<ScreenPictures> pictures = decodeJpegForScreen(path, bound, wallpaper)) {
            return *std::move(pictures);
        }
    }
#endif
    const LoadedPicture picture = readPicture(path, bound);
    if (!picture.ok()) {
        return {QSize(), QImage(), QImage(), picture.error};
    }
    ScreenPictures pictures{picture.naturalSize, picture.image, QImage(), QString()};
    if (!wallpaper) {
        return pictures;
    }
    const bool centred = wallpaper->style != WallpaperStyle::Stretch;
    if (centred && picture.image.size() != picture.naturalSize) {
        // The middle that the largest monitor shows; smaller ones show less of it.
        const QRect part = centredPart(picture.naturalSize, largestMonitor(*wallpaper));
        const LoadedPicture middle = readPicture(path, QSize(), part);
        if (!middle.ok()) {
            return {picture.naturalSize, QImage(), QImage(), middle.error};
        }
        // Centred, the middle lands where the whole picture's middle would.
        pictures.wallpaper = composeScreenPicture(middle.image, *wallpaper);
    } else {
        pictures.wallpaper = composeScreenPicture(picture.image, *wallpaper);
    }
    return pictures;
}

} // namespace PictureLoader
