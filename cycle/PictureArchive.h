#pragma once

#include "config/Settings.h"
#include "cycle/CycleState.h"
#include "cycle/OutputSteps.h"
#include "platform/Prompts.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

// Copies the local picture into the archive folder under the source's title and the moment of the
// copy: by the refresh cycle after each successful download, and by Quick Snap on demand.
class PictureArchive
{
public:
    PictureArchive(const CycleState& state, const Settings& settings, Prompts& prompts, SoundPlayer& sound);

    // archivePath + title + " " + yyyy-MM-dd-hh-mm-ss + "." + imageExt. A folder typed without its
    // closing separator still gets the file inside it, not beside it.
    static QString archiveName(const QString& archivePath, const QString& sourceTitle,
                               const QDateTime& moment, const QString& imageExt);

    // The folder named by archivePath exists; an empty archivePath names no folder.
    bool archiveFolderExists() const;

    // What became of one copy: error is empty when it was made or there was no picture to copy,
    // otherwise the line for the error log.
    struct Copy
    {
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    // Copies the cycle's localFile to its archive name for the given local time, replacing a file of
    // that name. The copy is written beside its name and renamed into place once complete, so a full
    // disk, or a program ended while it is written, never leaves an empty or partial picture in the
    // archive; an empty local file is never copied.
    Copy archiveCopyAt(const QDateTime& moment);
    // The same for the current local time, on a worker thread: a large picture would hold up the
    // windows. The names are taken from the cycle at the call.
    QFuture<Copy> archiveCopy();

    // The camera sound, then a copy of the picture on show (shownPicture) under its own title, also
    // while the next one is being fetched, made on a worker thread from the file as it is at the call;
    // without a valid folder only a message.
    QFuture<Copy> quickSnap();

private:
    QString cycleArchiveName(const QDateTime& moment) const;

    const CycleState& m_state;
    const Settings& m_settings;
    Prompts& m_prompts;
    SoundPlayer& m_sound;
};
