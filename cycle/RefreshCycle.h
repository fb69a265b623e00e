#pragma once

#include "config/Settings.h"
#include "cycle/CycleState.h"
#include "cycle/Downloader.h"
#include "cycle/Logs.h"
#include "cycle/OutputSteps.h"
#include "cycle/PictureArchive.h"
#include "cycle/RefreshTimer.h"
#include "cycle/WallpaperStep.h"

#include <QObject>

// One refresh cycle per tick of the refresh timer (or per direct call): picks the next selected
// source, has the downloader fetch its picture while the user interface keeps running, then hands the
// picture to the wallpaper, the viewer window and the archive as the settings ask.
//
// The cycle connects itself to refreshTimer's timeout. A call made while another cycle waits for its
// download does nothing; the waiting cycle switches the timer on when it ends.
class RefreshCycle : public QObject
{
    Q_OBJECT
public:
    RefreshCycle(CycleState& state, Settings& settings, Logs& logs, RefreshTimer& refreshTimer,
                 Downloader& downloader, WallpaperStep& wallpaper, ViewerDisplay& viewer,
                 PictureArchive& archive, QObject* parent = nullptr);

    void runCycle();

    // The program is closing: a cycle waiting for its download gives up, and no cycle switches the
    // timer on again.
    void setTerminating();
    bool isTerminating() const;

private:
    void prepareRequest();
    void deliver();
    void endCycle();
    void failCycle();

    CycleState& m_state;
    Settings& m_settings;
    Logs& m_logs;
    RefreshTimer& m_timer;
    Downloader& m_downloader;
    WallpaperStep& m_wallpaper;
    ViewerDisplay& m_viewer;
    PictureArchive& m_archive;
    bool m_terminating = false;
};
