#pragma once

#include "config/ProxyPassword.h"
#include "config/Settings.h"
#include "cycle/CycleState.h"
#include "cycle/Logs.h"
#include "cycle/OutputSteps.h"

#include <functional>
#include <memory>
#include <QObject>

class CredentialStore;
class DesktopServiceFactory;
class Downloader;
class PictureArchive;
class Prompts;
class RefreshCycle;
class RefreshTimer;
class WallpaperStep;

// What the core needs from outside. The program passes the real services; tests pass fakes or real
// components of their own choosing.
struct CoreServices
{
    Prompts* prompts = nullptr;
    CredentialStore* credentials = nullptr;
    DesktopServiceFactory* desktop = nullptr;
    SoundPlayer* sound = nullptr;
    std::function<std::unique_ptr<Downloader>(Logs&)> makeDownloader;
    // The user's documents folder, where the program keeps its files; the program's own folder when
    // this is empty or cannot be made.
    QString dataFolder;
};

// The program without its windows: the in-memory settings, the cycle state, the logs, the refresh
// timer and the refresh cycle with its download worker, wallpaper step and archive. Built once at
// start-up; the main window, the tray and the viewer are views of it and act through it.
class AppCore : public QObject
{
    Q_OBJECT
public:
    explicit AppCore(CoreServices services, QObject* parent = nullptr);
    ~AppCore() override;

    Settings& settings() { return m_settings; }
    CycleState& state() { return m_state; }
    Logs& logs() { return m_logs; }
    RefreshTimer& refreshTimer() { return *m_refreshTimer; }
    ProxyPassword::Keeper& proxyPassword() { return m_proxyPassword; }

    // Start-up: the folder of the settings, catalog and picture files, rid of the temporary files
    // that an earlier run killed during a save left there.
    void locateDataFolder();
    // Start-up: the settings file, and the proxy password when the proxy is used. Throws std::runtime_error
    // when the refresh interval is not a whole number; one outside 1..3600 seconds is brought into that
    // range, and the status and the error log say so.
    void readSettingsFile();
    // Start-up: a proxy that is not in use leaves nothing of its settings in memory.
    void forgetUnusedProxySettings();
    // Start-up: the timer runs when at least one output is chosen.
    void decideTimer();

    // The viewer window is created after the core; the cycle shows pictures in it from then on.
    void attachViewer(ViewerDisplay& viewer);

    void runCycle();
    void startTimerAndRunCycle();
    void quickSnap();
    // The program is closing: the timer stops and a waiting cycle gives up.
    void stopForClose();
    // Throws DesktopUnavailable when no desktop can be reached.
    void clearDesktopWallpaper();

    // An exception that no handler caught: one line in the error log, never shown.
    void reportException(const QString& message);

    QString settingsFilePath() const;

private:
    // Stands in for the viewer window until start-up has created it.
    struct ViewerSlot final : ViewerDisplay
    {
        ViewerDisplay* viewer = nullptr;
        bool showPicture() override { return viewer == nullptr || viewer->showPicture(); }
    };

    void keepRefreshInRange();

    CoreServices m_services;
    Settings m_settings;
    CycleState m_state;
    Logs m_logs;
    ViewerSlot m_viewerSlot;
    ProxyPassword::Keeper m_proxyPassword;
    RefreshTimer* m_refreshTimer = nullptr;
    std::unique_ptr<Downloader> m_downloader;
    std::unique_ptr<WallpaperStep> m_wallpaper;
    std::unique_ptr<PictureArchive> m_archive;
    std::unique_ptr<RefreshCycle> m_cycle;
};
