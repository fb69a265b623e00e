/*
 * Loads picture files through one of two decoders, chosen by extension: PCX goes to PcxReader, and
 * every other accepted extension goes to QImageReader, which picks its plugin from the content.
 * Both paths return a LoadedPicture whose error text is set on failure. Both honour an optional
 * bound that shrinks a large picture: the Qt path during decoding, the PCX path afterwards.
 * loadStill and loadFirstFrame enter the same code with no bound.
 */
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

// The caller upper-cases the extension before the lookup; a name with no suffix gives an empty
// extension and is refused.
bool knownExtension(const QString& extension)
{
    static const QStringList extensions = {
        QStringLiteral("JPG"),  QStringLiteral("JPEG"), QStringLiteral("BMP"),
        QStringLiteral("PNG"),  QStringLiteral("TIF"),  QStringLiteral("TIFF"),
        QStringLiteral("WEBP"), QStringLiteral("GIF"),  QStringLiteral("PCX")};
    return extensions.contains(extension);
}

LoadedPicture readWithQt(const QString& path, QSize bound = QSize())
{
    PictureLimits::limitImageReaders();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return failure(QStringLiteral("Cannot open file \"%1\": %2").arg(path, file.errorString()));
    }
    QImageReader reader(&file);
    // size() reads the header without decoding pixels, so the side check below runs before the
    // memory for the picture is taken.
    const QSize declared = reader.size();
    if (PictureLimits::exceedsSide(declared)) {
        return failure(
            QStringLiteral("Picture is too large (%1 x %2)").arg(declared.width()).arg(declared.height()));
    }
    // The default QSize() is invalid and means no scaling. expandedTo keeps an extreme aspect
    // ratio from scaling a side down to zero.
    if (bound.isValid() && (declared.width() > bound.width() || declared.height() > bound.height())) {
        reader.setScaledSize(declared.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        // The reader's own message becomes the error line, whether the cause is a bad file or an
        // unsupported format.
        return failure(reader.errorString());
    }
    return LoadedPicture{image, QString()};
}

} // namespace

namespace PictureLoader {

LoadedPicture loadStill(const QString& path)
{
    return loadStillWithin(path, QSize());
}

LoadedPicture loadStillWithin(const QString& path, QSize bound)
{
    const QString extension = QFileInfo(path).suffix().toUpper();
    if (!knownExtension(extension)) {
        return failure(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
    }
    if (extension != QLatin1String("PCX")) {
        return readWithQt(path, bound);
    }
    LoadedPicture picture = PcxReader::readFile(path);
    const QSize size = picture.image.size();
    // PcxReader decodes at full size, so the bound is applied afterwards with smooth scaling. A
    // failed read is returned unchanged with its error.
    if (picture.ok() && bound.isValid() && (size.width() > bound.width() || size.height() > bound.height())) {
        picture.image = picture.image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

LoadedPicture loadFirstFrame(const QString& path)
{
    // On a multi-frame file, QImageReader::read returns the first frame, with the same side check
    // as for stills.
    return readWithQt(path);
}

} // namespace PictureLoader
