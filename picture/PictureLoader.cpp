#include "picture/PictureLoader.h"

#include "picture/PcxReader.h"
#include "picture/PictureLimits.h"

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
    QImage canvas(screen, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    if (style == WallpaperStyle::Stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), screen), picture);
    } else {
        painter.drawImage(
            QPoint((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2),
            picture);
    }
    return canvas;
}

QImage composeScreenPicture(const QImage& picture, const WallpaperLayout& layout)
{
    if (layout.monitors.isEmpty()) {
        return composeScreenPicture(picture, layout.screen, layout.style);
    }
    QImage canvas(layout.screen, QImage::Format_RGB32);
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
        QSize largest;
        for (const QRect& monitor : wallpaper->monitors) {
            largest = largest.expandedTo(monitor.size());
        }
        const QRect part =
            centredPart(picture.naturalSize, wallpaper->monitors.isEmpty() ? wallpaper->screen : largest);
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
