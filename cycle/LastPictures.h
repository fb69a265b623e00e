#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// What tells a source's next picture from its last one: the validators its server sent with it
// (empty when it sent none) and the hash of its bytes (see ContentHash).
struct PictureValidators
{
    QByteArray etag;
    QByteArray lastModified;
    QByteArray contentHash;

    bool isEmpty() const { return etag.isEmpty() && lastModified.isEmpty() && contentHash.isEmpty(); }
    bool operator==(const PictureValidators&) const = default;
};

// The validators of the last picture of each source, by the source's address in the catalog. Kept
// in a file beside the settings, so that a restart does not fetch an unchanged picture again.
class LastPictures
{
public:
    inline static const QString fileName = QStringLiteral("Tavelin.last");

    // The file's records; a missing or unreadable file, or a line that is not a record, leaves
    // those sources unknown: their next picture is fetched in full and counts as new.
    static LastPictures read(const QString& path);

    // Replaces the file in one step (see writeFileAtomically); throws std::runtime_error when the
    // system refuses the write.
    void write(const QString& path) const;

    PictureValidators find(const QString& sourceUrl) const { return m_records.value(sourceUrl); }
    // The content hash of every picture remembered, whatever its source.
    QList<QByteArray> contentHashes() const;
    // Returns whether the record differs from the one kept before.
    bool remember(const QString& sourceUrl, const PictureValidators& validators);

private:
    QHash<QString, PictureValidators> m_records;
};
