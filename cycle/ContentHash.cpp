/*
 * Makes the tagged MD5 value and checks a file against stored values in one read. The file is
 * hashed with MD5 and, only when some stored value lacks the tag, with SHA-256 as well, so both
 * kinds of stored value can be compared.
 */
#include "cycle/ContentHash.h"

#include <algorithm>
#include <QFile>

namespace {

const QByteArray tag = QByteArrayLiteral("md5:");
constexpr qint64 blockSize = 256 * 1024;

} // namespace

QByteArray ContentHash::result() const
{
    return tag + m_hash.result().toHex();
}

bool ContentHash::fileMatchesAny(const QString& path, const QList<QByteArray>& stored)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // An untagged stored value is the only reason to run the SHA-256 pass.
    const bool anyEarlier = std::any_of(stored.cbegin(), stored.cend(),
                                        [](const QByteArray& value) { return !value.startsWith(tag); });
    ContentHash hash;
    QCryptographicHash earlier(QCryptographicHash::Sha256);
    for (QByteArray block = file.read(blockSize); !block.isEmpty(); block = file.read(blockSize)) {
        hash.addData(block);
        if (anyEarlier) {
            earlier.addData(block);
        }
    }
    // A read that failed partway counts as no match, even if the bytes read so far would have
    // matched.
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    const QByteArray tagged = hash.result();
    const QByteArray untagged = anyEarlier ? earlier.result().toHex() : QByteArray();
    // The emptiness test keeps an empty stored value from matching the empty untagged result left
    // when no SHA-256 pass ran.
    return std::any_of(stored.cbegin(), stored.cend(), [&](const QByteArray& value) {
        return !value.isEmpty() && (value == tagged || value == untagged);
    });
}
