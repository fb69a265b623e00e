/*
 * Builds an index of an archive folder from file names alone. scan lists the folder's readable
 * files, parseName keeps those that match the title-and-stamp pattern, and the kept pictures are
 * sorted once by title, time and path. titles and select both depend on that order: titles folds
 * each run of one title into a count and a time span, and select takes one title's run and then
 * cuts it to a time window. The index holds nothing but the sorted list, so a changed folder needs
 * a new scan.
 */
#include "viewer/ArchiveIndex.h"

#include <algorithm>
#include <QDir>
#include <QRegularExpression>

namespace {

const QString StampFormat = QStringLiteral("yyyy-MM-dd-hh-mm-ss");

// Ordering for std::sort: title, then stamp, then path. Two pictures with the same title and
// second still get a fixed order, and each title forms one contiguous run, which titles() relies
// on.
bool comesBefore(const ArchivePicture& left, const ArchivePicture& right)
{
    if (left.title != right.title) {
        return left.title < right.title;
    }
    if (left.taken != right.taken) {
        return left.taken < right.taken;
    }
    return left.path < right.path;
}

} // namespace

ArchivePicture ArchiveIndex::parseName(const QString& fileName)
{
    // The title capture is greedy, so a title may itself hold spaces and digits; backtracking puts
    // the split at the last space before a well-formed stamp and extension.
    static const QRegularExpression pattern(
        QStringLiteral("^(.+) (\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2})\\.(GIF|JPG|BMP|PNG|TIF|PCX|WEBP)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch()) {
        return {};
    }
    // The pattern only checks digit counts, so an impossible stamp such as month 13 still matches;
    // fromString then gives an invalid QDateTime and the name is dropped.
    const QDateTime taken = QDateTime::fromString(match.captured(2), StampFormat);
    if (!taken.isValid()) {
        return {};
    }
    // path holds only the bare file name here; scan replaces it with the full path. The type is
    // upper-cased so that .jpg and .JPG give the same type.
    return ArchivePicture{fileName, match.captured(1), taken, match.captured(3).toUpper()};
}

ArchiveIndex ArchiveIndex::scan(const QString& folder)
{
    ArchiveIndex index;
    const QDir directory(folder);
    for (const QString& name : directory.entryList(QDir::Files | QDir::Readable, QDir::NoSort)) {
        ArchivePicture picture = parseName(name);
        // parseName marks a name it refuses by an empty path, so this one test filters both the
        // pattern and the stamp check.
        if (!picture.path.isEmpty()) {
            picture.path = directory.filePath(name);
            index.m_pictures.append(std::move(picture));
        }
    }
    std::sort(index.m_pictures.begin(), index.m_pictures.end(), comesBefore);
    return index;
}

QList<ArchiveTitle> ArchiveIndex::titles() const
{
    QList<ArchiveTitle> result;
    for (const ArchivePicture& picture : m_pictures) {
        // Since the list is sorted by title, a new entry starts exactly where the previous title's
        // run ends. The run's first picture sets first, and each picture overwrites last, which
        // ends as the newest stamp.
        if (result.isEmpty() || result.constLast().title != picture.title) {
            result.append(ArchiveTitle{picture.title, 0, picture.taken, picture.taken});
        }
        ArchiveTitle& title = result.last();
        ++title.count;
        title.last = picture.taken;
    }
    return result;
}

QList<ArchivePicture> ArchiveIndex::select(const QString& title, TimeRange range, const QDateTime& from,
                                           const QDateTime& to) const
{
    QList<ArchivePicture> ofTitle;
    for (const ArchivePicture& picture : m_pictures) {
        if (picture.title == title) {
            ofTitle.append(picture);
        }
    }
    // All returns the title's whole run; an unknown title gives an empty list for every range.
    if (ofTitle.isEmpty() || range == TimeRange::All) {
        return ofTitle;
    }
    QDateTime start = from;
    QDateTime end = to;
    if (range != TimeRange::Between) {
        // The window ends at the newest stamp, the last of the sorted run. Example: newest picture
        // at 18:30 with LastHour gives start 17:30; both ends are inclusive, so a picture at
        // exactly 17:30 is kept.
        end = ofTitle.constLast().taken;
        start = end.addSecs(range == TimeRange::LastHour ? -3600 : -24 * 3600);
    }
    QList<ArchivePicture> result;
    for (const ArchivePicture& picture : ofTitle) {
        if (picture.taken >= start && picture.taken <= end) {
            result.append(picture);
        }
    }
    return result;
}
