#include "cycle/FileType.h"

namespace {

// Four separators, then the six candidates at positions 5, 9, 13, 17, 21 and 25 (counting from 1).
const QString typeList = QStringLiteral(",,,,GIF,JPG,BMP,PNG,TIF,PCX");

} // namespace

QString scanFileType(const QString& address, const std::function<void()>& betweenCandidates)
{
    const QString upper = address.toUpper();
    const int candidates = typeList.size() / 4;
    for (int k = 1; k <= candidates; ++k) {
        if (betweenCandidates) {
            betweenCandidates();
        }
        const QString candidate = typeList.mid(4 * k, 3);
        if (upper.contains(QLatin1Char('.') + candidate)) {
            return candidate;
        }
    }
    return QString();
}

QStringList fileTypes()
{
    return typeList.split(QLatin1Char(','), Qt::SkipEmptyParts);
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
