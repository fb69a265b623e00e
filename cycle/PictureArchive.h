#pragma once

#include "config/Settings.h"
#include "cycle/CycleState.h"
#include "cycle/OutputSteps.h"
#include "platform/Prompts.h"

#include <QDateTime>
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

    // Copies localFile to its archive name for the current local time, replacing a file of that name.
    // A copy that fails is not reported.
    void archiveCopy();
    void archiveCopyAt(const QDateTime& moment);

    // The camera sound, then the copy; without a valid folder only a message.
    void quickSnap();

private:
    const CycleState& m_state;
    const Settings& m_settings;
    Prompts& m_prompts;
    SoundPlayer& m_sound;
};
