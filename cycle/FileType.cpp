#include "cycle/FileType.h"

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
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|~");
    QString title = description;
    for (const QChar character : unsafe) {
        title.replace(character, QLatin1Char('-'));
    }
    return title;
}
