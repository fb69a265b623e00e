#pragma once

#include "bench/BenchSupport.h"
#include "cycle/CycleState.h"
#include "cycle/Logs.h"
#include "cycle/PictureArchive.h"
#include "cycle/RefreshCycle.h"
#include "cycle/RefreshTimer.h"
#include "cycle/ThreadDownloader.h"
#include "cycle/WallpaperStep.h"
#include "platform/SystemServices.h"
#include "viewer/ViewerWindow.h"

#include <chrono>
#include <memory>
#include <QEventLoop>

// The program's refresh cycle on one source, with its real download worker, the system's desktop
// (stretched, full screen), the viewer window and the archive. Making it throws when no desktop can
// be reached.
class BenchCycle
{
public:
    BenchCycle(const QString& address, const QString& dataFolder, const QString& archiveFolder)
        : m_system(createSystemServices())
    {
        state.dataFolder = dataFolder;
        state.selectedSources = {QStringLiteral("Bench ~ ") + address};
        settings.displayOnDesktop = OutputSwitch::On;
        settings.fullScreenOnDesktop = true;
        settings.displayInWindow = OutputSwitch::On;
        settings.archivePictures = OutputSwitch::On;
        settings.archivePath = archiveFolder;
        settings.useProxy = false;
        // The same picture every cycle: only new pictures would leave every cycle after the first
        // without a picture to deliver.
        settings.archiveOnlyNew = false;
        m_timer.setInterval(std::chrono::hours(1));
    }

    // One whole cycle, to its end.
    void runOnce()
    {
        QEventLoop wait;
        QObject::connect(&m_cycle, &RefreshCycle::cycleFinished, &wait, &QEventLoop::quit);
        m_timer.setEnabled(true);
        m_cycle.runCycle();
        wait.exec();
    }

    CycleState state;
    Settings settings;
    Logs logs;

private:
    RefreshTimer m_timer;
    ThreadDownloader m_downloader{logs};
    NoPrompts m_prompts;
    NoSound m_sound;
    std::unique_ptr<SystemServices> m_system;
    WallpaperStep m_wallpaper{m_system->desktop(), state, settings, logs};
    ViewerWindow m_viewer{logs};
    PictureArchive m_archive{state, settings, m_prompts, m_sound};
    RefreshCycle m_cycle{state, settings, logs, m_timer, m_downloader, m_wallpaper, m_viewer, m_archive};
};
