/*
 * Recognises picture types from addresses and from an answer's first bytes, makes titles safe for
 * file names, and builds the text reported when an answer is not a picture.
 */
#include "cycle/FileType.h"

#include "picture/PcxReader.h"

#include <algorithm>
#include <QBuffer>
#include <QImageReader>
#include <QLocale>
#include <QStringList>

namespace {

// WEBP comes last, so an address that names any of the older types still gives the type it always
// gave.
const QStringList typeList = {QStringLiteral("GIF"), QStringLiteral("JPG"), QStringLiteral("BMP"),
                              QStringLiteral("PNG"), QStringLiteral("TIF"), QStringLiteral("PCX"),
                              QStringLiteral("WEBP")};

} // namespace

QString scanFileType(const QString& address)
{
    const QString upper = address.toUpper();
    for (const QString& candidate : typeList) {
        if (upper.contains(QLatin1Char('.') + candidate)) {
            return candidate;
        }
    }
    return QString();
}

QStringList fileTypes()
{
    return typeList;
}

QString sanitiseTitle(const QString& description)
{
    // Each listed character is replaced separately, so "cam: 1/2" becomes "cam- 1-2".
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|~");
    QString title = description;
    for (const QChar character : unsafe) {
        title.replace(character, QLatin1Char('-'));
    }
    return title;
}

bool isPicture(const QByteArray& head)
{
    // imageFormat judges from the content of the buffer; PcxReader is asked only when none of Qt's
    // readers knows the bytes.
    QByteArray bytes = head.first(std::min(head.size(), pictureHeadBytes));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return !QImageReader::imageFormat(&buffer).isEmpty() || PcxReader::readsHeader(bytes);
}

QString notAPicture(const QString& title, const QByteArray& contentType, qint64 bytes)
{
    // The program's texts are English, so are its numbers, whatever the user's region.
    const QString size = bytes == 1 ? QStringLiteral("1 byte")
                                    : QLocale(QLocale::English).toString(bytes) + QStringLiteral(" bytes");
    const QString type =
        contentType.isEmpty() ? QStringLiteral("no Content-Type") : QString::fromUtf8(contentType);
    return QStringLiteral("The answer from %1 is not a picture (%2, %3)").arg(title, type, size);
}
