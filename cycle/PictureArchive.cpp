#include "cycle/PictureArchive.h"

#include <QDir>
#include <QFile>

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

void PictureArchive::archiveCopy()
{
    archiveCopyAt(QDateTime::currentDateTime());
}

void PictureArchive::archiveCopyAt(const QDateTime& moment)
{
    // Checked first so that a missing local picture never removes an earlier copy of the same name.
    if (m_state.localFile.isEmpty() || !QFile::exists(m_state.localFile)) {
        return;
    }
    const QString target =
        archiveName(m_settings.archivePath, m_state.sourceTitle, moment, m_state.imageType);
    if (QFile::exists(target)) {
        QFile::remove(target);
    }
    QFile::copy(m_state.localFile, target);
}

void PictureArchive::quickSnap()
{
    if (!archiveFolderExists()) {
        m_prompts.message(
            QStringLiteral("Quick Snap will not work unless the Picture Archive Directory is valid."));
        return;
    }
    m_sound.playCamera();
    archiveCopy();
}
