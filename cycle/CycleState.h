#pragma once

#include <QString>
#include <QStringList>

// The fields that the refresh cycle, the download worker, the wallpaper, viewer and archive steps
// and the settings pages share. Owned by the main window for the whole run, used on the UI thread
// only: the download worker works on a snapshot of its request and a result record of its own, and
// the cycle copies that result in here once it has seen the worker's Done.
//
// Handshake between the cycle and the worker:
//  1. A cycle begins its work only when Busy == 0 and Done == 0, and sets Busy = 1, Done = 0 first.
//     Every orderly exit of a cycle that began its work sets both back to 0.
//  2. At most one worker exists at a time: only a cycle that has just set Busy starts one, and that
//     cycle does not end before the worker has finished (or the program is ending).
//  3. The worker's ResultText (and after a redirect SourceUrl, ImageExt, TypeFound and LocalFile)
//     are complete before it sets its Done; the cycle reads them only after it has seen Done != 0.
//  4. A download counts as successful when Done == 1 and "OK" occurs in ResultText upper-cased.
//  5. LocalFile == DataFolder + "wallpaper." + ImageExt for the current values.
//  6. SourceTitle never holds / \ : * ? " < > | ~, so it can stand in a file name.
//  7. Selected is never read at a position it does not hold; an empty catalog leaves it empty and
//     the cycle then does no work.
//  8. FirstShow is 1 at start-up and whenever an installed selection differs from Selected; only
//     the viewer clears it, after it has fitted the window to a picture it loaded.
struct CycleState
{
    QString SourceLine;
    QString DataFolder; // ends in a separator
    QString LocalFile;
    int FirstShow = 1;
    QString ImageExt;
    QString SourceUrl;
    QString SourceTitle;
    int NextIndex = 0;
    QStringList Selected;
    int LastIndex = 0;
    int SourceChanged = 0;
    int Done = 0; // 0 no result yet, 1 transfer finished, 2 worker failed
    QString ResultText;
    int Busy = 0;
    int TypeFound = 0;
};

inline QString localFileFor(const QString& dataFolder, const QString& imageExt)
{
    return dataFolder + QStringLiteral("wallpaper.") + imageExt;
}

inline bool downloadSucceeded(const CycleState& state)
{
    return state.Done == 1 && state.ResultText.toUpper().contains(QLatin1String("OK"));
}
