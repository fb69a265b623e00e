#include "cycle/LastPictures.h"

#include "config/SafeFileWrite.h"

#include <algorithm>
#include <QFile>
#include <QList>

namespace {

// One line per source: address, ETag, Last-Modified and hash, separated by tabs.
constexpr char fieldSeparator = '\t';

// A header value with a tab or a line end would break its line: such a validator is not kept, so
// that source is asked without it.
QByteArray storable(const QByteArray& value)
{
    return value.contains('\t') || value.contains('\n') || value.contains('\r') ? QByteArray() : value;
}

} // namespace

LastPictures LastPictures::read(const QString& path)
{
    LastPictures pictures;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return pictures;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(fieldSeparator);
        if (fields.size() != 4 || fields.at(0).isEmpty()) {
            continue;
        }
        pictures.m_records.insert(QString::fromUtf8(fields.at(0)),
                                  PictureValidators{fields.at(1), fields.at(2), fields.at(3)});
    }
    return pictures;
}

void LastPictures::write(const QString& path) const
{
    // Sorted, so that the file changes only where a record did.
    QList<QString> sources = m_records.keys();
    std::sort(sources.begin(), sources.end());
    QByteArray bytes;
    for (const QString& source : sources) {
        const PictureValidators& record = m_records.value(source);
        bytes += source.toUtf8() + fieldSeparator + record.etag + fieldSeparator + record.lastModified +
                 fieldSeparator + record.contentHash + '\n';
    }
    writeFileAtomically(path, bytes, [&path](const QString& reason) {
        return QStringLiteral("Unable to write to %1: %2").arg(path, reason);
    });
}

bool LastPictures::remember(const QString& sourceUrl, const PictureValidators& validators)
{
    if (sourceUrl.contains(QLatin1Char('\t')) || sourceUrl.contains(QLatin1Char('\n')) ||
        sourceUrl.contains(QLatin1Char('\r'))) {
        return false;
    }
    const PictureValidators kept{storable(validators.etag), storable(validators.lastModified),
                                 storable(validators.contentHash)};
    const auto known = m_records.constFind(sourceUrl);
    if (known != m_records.constEnd() && *known == kept) {
        return false;
    }
    m_records.insert(sourceUrl, kept);
    return true;
}

QList<QByteArray> LastPictures::contentHashes() const
{
    QList<QByteArray> hashes;
    hashes.reserve(m_records.size());
    for (const PictureValidators& record : m_records) {
        hashes.append(record.contentHash);
    }
    return hashes;
}
