#include "viewer/PictureLoader.h"

#include "platform/PictureLimits.h"
#include "viewer/PcxReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

namespace {

LoadedPicture failure(const QString& message)
{
    return LoadedPicture{QImage(), message};
}

bool knownExtension(const QString& extension)
{
    static const QStringList extensions = {
        QStringLiteral("JPG"),  QStringLiteral("JPEG"), QStringLiteral("BMP"),
        QStringLiteral("PNG"),  QStringLiteral("TIF"),  QStringLiteral("TIFF"),
        QStringLiteral("WEBP"), QStringLiteral("GIF"),  QStringLiteral("PCX")};
    return extensions.contains(extension);
}

LoadedPicture readWithQt(const QString& path)
{
    PictureLimits::limitImageReaders();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(QStringLiteral("Cannot open file \"%1\": %2").arg(path, file.errorString()));
    }
    QImageReader reader(&file);
    const QSize declared = reader.size();
    if (PictureLimits::exceedsSide(declared)) {
        return failure(
            QStringLiteral("Picture is too large (%1 x %2)").arg(declared.width()).arg(declared.height()));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return failure(reader.errorString());
    }
    return LoadedPicture{image, QString()};
}

} // namespace

namespace PictureLoader {

LoadedPicture loadStill(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toUpper();
    if (!knownExtension(extension)) {
        return failure(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    }
    if (extension == QLatin1String("PCX")) {
        return PcxReader::readFile(path);
    }
    return readWithQt(path);
}

LoadedPicture loadFirstFrame(const QString& path)
{
    return readWithQt(path);
}

} // namespace PictureLoader
