#pragma once

#include "config/Settings.h"
#include "cycle/CyclePicture.h"
#include "cycle/CycleState.h"
#include "cycle/Downloader.h"
#include "cycle/LastPictures.h"
#include "cycle/Logs.h"
#include "cycle/OutputSteps.h"
#include "cycle/PictureArchive.h"
#include "cycle/RefreshTimer.h"
#include "cycle/WallpaperStep.h"

#include <functional>
#include <memory>
#include <optional>
#include <QFuture>
#include <QObject>

// One refresh cycle per tick of the refresh timer (or per direct call): picks the next selected
// source, has the downloader fetch its picture, has it read for the screens, then hands the picture
// to the wallpaper, the viewer window and the archive as the settings ask. A source whose picture is
// the one it served last ("Archive only new pictures") gives nothing to any of them.
//
// The cycle goes idle → fetching → decoding → delivering → idle, moved on by the queued signals of
// its workers, so the user interface runs on between the steps. A call made while a cycle runs does
// nothing; the running cycle switches the timer on when it ends, and every cycle that began its work
// emits cycleFinished() then.
class RefreshCycle : public QObject
{
    Q_OBJECT
public:
    RefreshCycle(CycleState& state, Settings& settings, Logs& logs, RefreshTimer& refreshTimer,
                 Downloader& downloader, WallpaperStep& wallpaper, ViewerDisplay& viewer,
                 PictureArchive& archive, QObject* parent = nullptr);
    // Waits for the picture's hand-over to the desktop or its archive copy, if one runs.
    ~RefreshCycle() override;

    // Runs as each cycle's request is made, before its source is chosen; an exception fails the cycle.
    void setBeforeRequest(std::function<void()> beforeRequest) { m_beforeRequest = std::move(beforeRequest); }

    void runCycle();
    bool isIdle() const { return m_phase == Phase::Idle; }

    // The program is closing: a cycle waiting for its download or its picture gives up at once, and
    // no cycle switches the timer on again.
    void setTerminating();
    bool isTerminating() const;

Q_SIGNALS:
    void cycleFinished();

private:
    enum class Phase
    {
        Idle,
        Fetching,
        Decoding,
        Delivering,
    };

    // Each step runs from the event loop; an exception ends the cycle as a failed one.
    template <typename Step> void runStep(Step step);

    void startDownload();
    void prepareRequest();
    // Each monitor its own pictures: the connected monitor whose turn it is, passing over those without
    // a ticked source; -1 where none has one (every monitor then shows the same picture).
    qsizetype takeMonitorsTurn();
    // The picture just fetched becomes the cycle's monitor's own.
    void keepMonitorsPicture();
    void downloadFinished();
    // The records are read at the first cycle, from the data folder that start-up has found by then.
    LastPictures& lastPictures();
    void rememberPicture(const PictureValidators& picture);
    QDateTime lastRunsPictureTime();
    void readPicture();
    void pictureRead();
    // The desktop's hand-over and the archive copy run on workers; the cycle goes on as each ends.
    void deliver(const std::shared_ptr<const CyclePicture>& picture);
    void showAndArchive(const std::shared_ptr<const CyclePicture>& picture, WallpaperStep::Result wallpaper);
    void reportDelivery(WallpaperStep::Result wallpaper, bool shownInWindow, bool archived);
    // Where the desktop has no wallpaper service: what the cycle did with the picture, after saying
    // once that the desktop takes none.
    void reportWithoutWallpaper(bool shownInWindow, bool archived);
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
    Phase m_phase = Phase::Idle;
    // How the desktop answered when it was reached, before the picture was read for it.
    WallpaperStep::Result m_desktop = WallpaperStep::Result::Done;
    QFuture<std::exception_ptr> m_handingOver;
    QFuture<PictureArchive::Copy> m_archiving;
    bool m_terminating = false;
    // Off while the last run's unchanged picture is shown: the archive holds it already.
    bool m_archiveThisPicture = true;
    std::optional<LastPictures> m_lastPictures;
    // The running download's address as the catalog gives it, before any redirect: its record's key.
    QString m_requestedSource;
    bool m_toldNoWallpaperService = false;
    std::function<void()> m_beforeRequest;
};
