/*
 * Copies the cycle's local picture, or the picture on show, into the archive folder. Each copy
 * goes through a QSaveFile opened unbuffered and is filled in 64 KiB blocks, so a failed copy
 * leaves any earlier file of that name in place. archiveCopyAt copies on the calling thread, while
 * archiveCopy and quickSnap fix their names at the call and copy on a worker. A failure comes back
 * as a Copy holding the error line; a missing local file comes back as an empty Copy.
 */
#include "cycle/PictureArchive.h"

#include "cycle/RunOnWorker.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// A 150 KiB picture takes three reads of 64, 64 and 22 KiB, then a read of 0 ends the loop.
constexpr qint64 copyBlockBytes = 64 * 1024;

QString copyFailure(const QString& target, const QString& reason)
{
    return QStringLiteral("The picture could not be archived as %1: %2").arg(target, reason);
}

// Every block is written whole or the copy fails with the system's reason: the target is
// unbuffered, so a full disk shows at the write that meets it and not only when the file closes.
QString copyInto(QFile& source, QSaveFile& target)
{
    // Left uninitialised because only the first `read` bytes of each block are ever written.
    QByteArray block(copyBlockBytes, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        const qint64 read = source.read(block.data(), block.size());
        if (read < 0) {
            return source.errorString();
        }
        if (read == 0) {
            break;
        }
        const char* data = block.constData();
        // A write may take fewer bytes than it is given; the rest is written from where it
        // stopped. A result of 0 counts as a failure, so the loop cannot spin forever.
        for (qint64 left = read; left > 0;) {
            const qint64 written = target.write(data, left);
            if (written <= 0) {
                return target.errorString();
            }
            data += written;
            left -= written;
        }
        copied += read;
    }
    // A zero-length source counts as a failure, so the caller cancels the write and an earlier
    // archive file of the same name stays.
    if (copied == 0) {
        return QStringLiteral("the picture file is empty");
    }
    return QString();
}

// Checked first so that a missing local picture never removes an earlier copy of the same name.
bool nothingToCopy(const QString& localFile)
{
    return localFile.isEmpty() || !QFile::exists(localFile);
}

PictureArchive::Copy copyOpenedPicture(QFile& source, const QString& target)
{
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return {copyFailure(target, copy.errorString())};
    }
    const QString failure = copyInto(source, copy);
    if (!failure.isEmpty()) {
        // Drops the temporary file; the target keeps whatever it held before.
        copy.cancelWriting();
        return {copyFailure(target, failure)};
    }
    if (!copy.commit()) {
        return {copyFailure(target, copy.errorString())};
    }
    return {};
}

PictureArchive::Copy copyPicture(const QString& localFile, const QString& target)
{
    if (nothingToCopy(localFile)) {
        return {};
    }
    QFile source(localFile);
    if (!source.open(QIODevice::ReadOnly)) {
        return {copyFailure(target, source.errorString())};
    }
    return copyOpenedPicture(source, target);
}

} // namespace

PictureArchive::PictureArchive(const CycleState& state, const Settings& settings, Prompts& prompts,
                               SoundPlayer& sound)
    : m_state(state), m_settings(settings), m_prompts(prompts), m_sound(sound)
{
}

QString PictureArchive::archiveName(const QString& archivePath, const QString& sourceTitle,
                                    const QDateTime& moment, const QString& imageExt)
{
    QString folder = archivePath;
    // An archivePath of "pics" becomes "pics/". An empty archivePath stays empty, giving a bare
    // file name relative to the working folder.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QDir::separator())) {
        folder += QLatin1Char('/');
    }
    return folder + sourceTitle + QLatin1Char(' ') + moment.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")) +
           QLatin1Char('.') + imageExt;
}

bool PictureArchive::archiveFolderExists() const
{
    return !m_settings.archivePath.isEmpty() && QDir(m_settings.archivePath).exists();
}

PictureArchive::Copy PictureArchive::archiveCopyAt(const QDateTime& moment)
{
    return copyPicture(m_state.localFile, cycleArchiveName(moment));
}

QFuture<PictureArchive::Copy> PictureArchive::archiveCopy()
{
    // The source and target are read here on the calling thread, so a cycle that moves on before
    // the worker runs does not change this copy.
    return runOnWorker([source = m_state.localFile, target = cycleArchiveName(QDateTime::currentDateTime())] {
        return copyPicture(source, target);
    });
}

QString PictureArchive::cycleArchiveName(const QDateTime& moment) const
{
    return archiveName(m_settings.archivePath, m_state.sourceTitle, moment, m_state.imageType);
}

QFuture<PictureArchive::Copy> PictureArchive::quickSnap()
{
    if (!archiveFolderExists()) {
        m_prompts.message(
            QStringLiteral("Quick Snap will not work unless the Picture Archive Directory is valid."));
        // An empty Copy, so the caller reports no error; the message has already told the user.
        return QtFuture::makeReadyFuture(Copy{});
    }
    m_sound.playCamera();
    const FetchedPicture& shown = m_state.shownPicture;
    // Uses the shown picture's own title and type, which may differ from the source the cycle is
    // fetching now.
    const QString target =
        archiveName(m_settings.archivePath, shown.sourceTitle, QDateTime::currentDateTime(), shown.imageType);
    if (nothingToCopy(shown.localFile)) {
        return QtFuture::makeReadyFuture(Copy{});
    }
    // Opened now, so that the copy holds the picture the user snapped even where the next download
    // is renamed over the local file before the worker reads it.
    auto source = std::make_shared<QFile>(shown.localFile);
    if (!source->open(QIODevice::ReadOnly)) {
        return QtFuture::makeReadyFuture(Copy{copyFailure(target, source->errorString())});
    }
    // The shared pointer keeps the open file alive for the worker and closes it once the task is
    // done with it.
    return runOnWorker([source, target] { return copyOpenedPicture(*source, target); });
}
