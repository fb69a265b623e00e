#pragma once

#include "platform/DesktopService.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// A picture that a download left in its local file, with the title and type it is archived under
// and the time it shows (see PictureAge::pictureTime).
struct FetchedPicture
{
    QString localFile;
    QString sourceTitle;
    QString imageType;
    QDateTime time;
};

// A monitor's own rotation, when each monitor shows its own pictures.
struct MonitorSources
{
    Monitor monitor;
    QStringList sources; // its ticked entries; empty: it shows the first monitor's picture
    int nextIndex = 0;
};

// The fields that the refresh cycle, the download worker, the wallpaper, viewer and archive steps
// and the settings pages share. Owned by the program's core for the whole run, used on the UI
// thread only: the download worker works on a snapshot of its request and a result record of its
// own, and the cycle copies that result in here when the worker's end reaches the UI thread.
//
//  1. At most one cycle runs and at most one worker exists at a time: only an idle cycle starts a
//     worker, and it is not idle again before the worker has reported its end (or the program is
//     ending).
//  2. The worker's resultText (and after a redirect sourceUrl, imageType, typeFound and localFile)
//     are copied in here once its end has reached the UI thread, after all its messages.
//  3. A download counts as successful when the outcome is Finished and "OK" occurs in resultText
//     upper-cased.
//  4. localFile == dataFolder + "wallpaper." + imageType for the current values.
//  5. sourceTitle never holds / \ : * ? " < > | ~, so it can stand in a file name.
//  6. selectedSources is never read at a position it does not hold; an empty catalog leaves it
//     empty and the cycle then does no work.
//  7. firstShow is set at start-up and whenever an installed selection differs from
//     selectedSources; only the viewer clears it, after it has fitted the window to a picture it
//     loaded.
//  8. shownPicture is the last download that succeeded: the picture the desktop and the viewer show
//     while the next source is being fetched. It is empty until the first download succeeds.
//  9. monitors holds the connected monitors first, numbered from the left (see MonitorLayout), then
//     the ones whose lists are kept while they are not connected; cycleMonitor is the connected
//     monitor the running cycle's picture is for, or -1 where every monitor shows it.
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
    QString resultText;
    bool typeFound = false;
    FetchedPicture shownPicture;
    QList<MonitorSources> monitors;
    qsizetype connectedMonitors = 0;
    qsizetype nextMonitor = 0;
    qsizetype cycleMonitor = -1;
};

inline QString localFileFor(const QString& dataFolder, const QString& imageExt)
{
    return dataFolder + QStringLiteral("wallpaper.") + imageExt;
}

// The picture a monitor shows, by its number from the left (from 1), when each shows its own.
inline QString monitorPictureFor(const QString& dataFolder, qsizetype number, const QString& imageExt)
{
    return dataFolder + QStringLiteral("wallpaper.%1.").arg(number) + imageExt;
}

// The status line the refresh cycle counts as a success.
inline bool saysOk(const QString& statusLine)
{
    return statusLine.toUpper().contains(QLatin1String("OK"));
}
