#pragma once

#include "cycle/Downloader.h"

#include <memory>
#include <QString>
#include <QStringList>

struct CyclePicture;

// A picture that a download left in its local file, with the title and type it is archived under.
struct FetchedPicture
{
    QString localFile;
    QString sourceTitle;
    QString imageType;
};

// The fields that the refresh cycle, the download worker, the wallpaper, viewer and archive steps
// and the settings pages share. Owned by the program's core for the whole run, used on the UI
// thread only: the download worker works on a snapshot of its request and a result record of its
// own, and the cycle copies that result in here once it has seen the worker's outcome.
//
// Handshake between the cycle and the worker:
//  1. A cycle begins its work only when it is not busy and the outcome is Pending, and sets busy
//     first. Every orderly exit of a cycle that began its work clears busy and the outcome.
//  2. At most one worker exists at a time: only a cycle that has just set busy starts one, and that
//     cycle does not end before the worker has finished (or the program is ending).
//  3. The worker's resultText (and after a redirect sourceUrl, imageType, typeFound and localFile)
//     are complete before it sets its outcome; the cycle reads them only after it has seen the
//     outcome leave Pending.
//  4. A download counts as successful when the outcome is Finished and "OK" occurs in resultText
//     upper-cased.
//  5. localFile == dataFolder + "wallpaper." + imageType for the current values.
//  6. sourceTitle never holds / \ : * ? " < > | ~, so it can stand in a file name.
//  7. selectedSources is never read at a position it does not hold; an empty catalog leaves it
//     empty and the cycle then does no work.
//  8. firstShow is set at start-up and whenever an installed selection differs from
//     selectedSources; only the viewer clears it, after it has fitted the window to a picture it
//     loaded.
//  9. picture, when set during a cycle, was read from this cycle's localFile (see readCyclePicture); the
//     cycle lets it go when it begins to deliver a picture and when it ends.
// 10. shownPicture is the last download that succeeded: the picture the desktop and the viewer show
//     while the next source is being fetched. It is empty until the first download succeeds.
struct CycleState
{
    QString sourceLine;
    QString dataFolder; // ends in a separator
    QString localFile;
    bool firstShow = true;
    QString imageType;
    QString sourceUrl;
    QString sourceTitle;
    int nextIndex = 0;
    QStringList selectedSources;
    int lastIndex = 0;
    bool sourceChanged = false;
    DownloadOutcome downloadOutcome = DownloadOutcome::Pending;
    QString resultText;
    bool busy = false;
    bool typeFound = false;
    // Only a cache of localFile's read, so a step that merely shows the picture may fill it.
    mutable std::shared_ptr<const CyclePicture> picture;
    FetchedPicture shownPicture;
};

inline QString localFileFor(const QString& dataFolder, const QString& imageExt)
{
    return dataFolder + QStringLiteral("wallpaper.") + imageExt;
}

// The status line the refresh cycle counts as a success.
inline bool saysOk(const QString& statusLine)
{
    return statusLine.toUpper().contains(QLatin1String("OK"));
}

inline bool downloadSucceeded(const CycleState& state)
{
    return state.downloadOutcome == DownloadOutcome::Finished && saysOk(state.resultText);
}
