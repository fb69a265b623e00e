#include "cycle/PictureArchive.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

constexpr qint64 copyBlockBytes = 64 * 1024;

QString copyFailure(const QString& target, const QString& reason)
{
    return QStringLiteral("The picture could not be archived as %1: %2").arg(target, reason);
}

// Every block is written whole or the copy fails with the system's reason: the target is
// unbuffered, so a full disk shows at the write that meets it and not only when the file closes.
QString copyInto(QFile& source, QSaveFile& target)
{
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
    if (copied == 0) {
        return QStringLiteral("the picture file is empty");
    }
    return QString();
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

PictureArchive::Copy PictureArchive::archiveCopy()
{
    return archiveCopyAt(QDateTime::currentDateTime());
}

PictureArchive::Copy PictureArchive::archiveCopyAt(const QDateTime& moment)
{
    return archive(FetchedPicture{m_state.localFile, m_state.sourceTitle, m_state.imageType, QDateTime()},
                   moment);
}

PictureArchive::Copy PictureArchive::archive(const FetchedPicture& picture, const QDateTime& moment) const
{
    // Checked first so that a missing local picture never removes an earlier copy of the same name.
    if (picture.localFile.isEmpty() || !QFile::exists(picture.localFile)) {
        return {};
    }
    const QString target =
        archiveName(m_settings.archivePath, picture.sourceTitle, moment, picture.imageType);
    QFile source(picture.localFile);
    if (!source.open(QIODevice::ReadOnly)) {
        return {copyFailure(target, source.errorString())};
    }
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return {copyFailure(target, copy.errorString())};
    }
    const QString failure = copyInto(source, copy);
    if (!failure.isEmpty()) {
        copy.cancelWriting();
        return {copyFailure(target, failure)};
    }
    if (!copy.commit()) {
        return {copyFailure(target, copy.errorString())};
    }
    return {};
}

PictureArchive::Copy PictureArchive::quickSnap()
{
    if (!archiveFolderExists()) {
        m_prompts.message(
            QStringLiteral("Quick Snap will not work unless the Picture Archive Directory is valid."));
        return {};
    }
    m_sound.playCamera();
    return archive(m_state.shownPicture, QDateTime::currentDateTime());
}
