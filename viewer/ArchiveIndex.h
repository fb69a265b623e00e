#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// One picture of the archive, known from its file name alone.
struct ArchivePicture
{
    QString path;
    QString title;
    QDateTime taken; // the time stamp in the name, in local time
    QString type;    // the extension, upper case
};

// One title of the archive: how many pictures it holds and the span of their time stamps.
struct ArchiveTitle
{
    QString title;
    int count = 0;
    QDateTime first;
    QDateTime last;
};

// The time range of a replay. LastHour and Last24Hours end at the title's newest picture, not at the
// clock: an archive that stopped filling yesterday still replays its last hour.
enum class TimeRange
{
    LastHour,
    Last24Hours,
    All,
    Between,
};

// The pictures of an archive folder, grouped by title, from the names the archive gives them
// ("<title> yyyy-MM-dd-hh-mm-ss.<TYPE>"). Scanning reads the folder's file names only, never a
// picture, so a folder of thousands of pictures lists at once. Names that do not follow the pattern,
// or whose time stamp is no real moment, are left out.
class ArchiveIndex
{
public:
    static ArchiveIndex scan(const QString& folder);

    // The picture a file name stands for; a picture without path when the name does not follow the
    // archive's pattern.
    static ArchivePicture parseName(const QString& fileName);

    // Every title, sorted by name.
    QList<ArchiveTitle> titles() const;

    // The title's pictures within the range, in time order (equal time stamps by name). Between takes
    // from and to inclusive; the other ranges ignore them.
    QList<ArchivePicture> select(const QString& title, TimeRange range, const QDateTime& from = {},
                                 const QDateTime& to = {}) const;

private:
    QList<ArchivePicture> m_pictures; // sorted by title, then time, then name
};
