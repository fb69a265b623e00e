#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QList>
#include <QString>

// Tells whether a source sent the same bytes as last time. This is change detection, not a guard
// against forged pictures, so MD5 does: a quarter of SHA-256's cost on a picture-sized body. The value
// is kept hexadecimal and tagged with its kind, so that a value of another kind never matches.
class ContentHash
{
public:
    void addData(QByteArrayView data) { m_hash.addData(data); }
    void reset() { m_hash.reset(); }
    QByteArray result() const;

    // Whether the file holds the bytes a stored value was made from. An untagged value is an earlier
    // version's SHA-256, still honoured here: the file is read either way.
    static bool fileMatches(const QString& path, const QByteArray& stored)
    {
        return fileMatchesAny(path, {stored});
    }
    // Whether the file holds the bytes any of the stored values was made from; the file is read once.
    static bool fileMatchesAny(const QString& path, const QList<QByteArray>& stored);

private:
    QCryptographicHash m_hash{QCryptographicHash::Md5};
};
