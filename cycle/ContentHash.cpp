#include "cycle/ContentHash.h"

#include <QFile>

namespace {

const QByteArray tag = QByteArrayLiteral("md5:");

} // namespace

QByteArray ContentHash::result() const
{
    return tag + m_hash.result().toHex();
}

bool ContentHash::fileMatches(const QString& path, const QByteArray& stored)
{
    QFile file(path);
    if (stored.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    if (stored.startsWith(tag)) {
        ContentHash hash;
        return hash.m_hash.addData(&file) && hash.result() == stored;
    }
    QCryptographicHash earlier(QCryptographicHash::Sha256);
    return earlier.addData(&file) && earlier.result().toHex() == stored;
}
