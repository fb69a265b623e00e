#pragma once

#include "config/ProxyPassword.h"
#include "config/Settings.h"
#include "config/SettingsFile.h"
#include "cycle/CycleState.h"
#include "cycle/Logs.h"
#include "cycle/OutputSteps.h"
#include "cycle/PictureArchive.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QStringList>

class CredentialStore;
class DesktopServiceFactory;
class Downloader;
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
    ViewerDisplay* viewer = nullptr;
    std::function<std::unique_ptr<Downloader>(Logs&)> makeDownloader;
    // The user's documents folder, where the program keeps its files; the program's own folder when
    // this is empty or cannot be made.
    QString dataFolder;
    // The connected monitors in the program's order; Qt's screens when not given.
    std::function<QList<Monitor>()> monitors;
};

// The program without its windows: the in-memory settings, the cycle state, the refresh timer and
// the refresh cycle with its download worker, wallpaper step and archive, writing to the program's
// logs. Built once at start-up; the main window, the tray and the viewer are views of it: they read
// the settings and the cycle state and change them only through the operations below, which keep the
// settings file, the credential store and the timer in step with them.
class AppCore : public QObject
{
    Q_OBJECT
public:
    AppCore(CoreServices services, Logs& logs, QObject* parent = nullptr);
    ~AppCore() override;

    const Settings& settings() const { return m_settings; }
    const CycleState& state() const { return m_state; }
    const Logs& logs() const { return m_logs; }
    const RefreshTimer& refreshTimer() const { return *m_refreshTimer; }

    // What Apply Settings on the Source Selector page stores.
    struct SourceSettings
    {
        std::chrono::seconds refresh{300};
        bool fullScreenOnDesktop = false;
        bool displayInWindow = false;
        // None leaves the stored choice as it is: the box cannot be used on a desktop without a
        // wallpaper service, and a later session on another desktop still wants the wallpaper.
        std::optional<bool> displayOnDesktop = false;
        bool showPictureAge = false;
        bool eachMonitor = false;
        // With eachMonitor, the ticked sources of the connected monitors, in the order of
        // state().monitors; the other monitors keep theirs.
        QList<QStringList> monitorSources{};
    };

    // Start-up: the folder of the settings, catalog and picture files, rid of the temporary files
    // that an earlier run killed during a save left there.
    void locateDataFolder();
    // Start-up: the settings file, and the proxy password when the proxy is used. Throws std::runtime_error
    // when the refresh interval is not a whole number; one outside 1..3600 seconds is brought into that
    // range, and the status and the error log say so. passwordKnown is called once the credential store
    // has answered (at once when the proxy is not used); until then no cycle runs: one asked for waits.
    void readSettingsFile(std::function<void()> passwordKnown = {});
    // Start-up: a proxy that is not in use leaves nothing of its settings in memory.
    void forgetUnusedProxySettings();
    // Start-up: the timer runs when at least one output is chosen.
    void decideTimer();

    // The monitor layout read afresh, at start, before each cycle's request and whenever a screen is
    // added, removed or moved. A changed layout numbers the monitors afresh (see
    // MonitorLayout::renumber); once each monitor has had its own pictures, their selection and
    // picture files and the Monitor<N> keys are renumbered with them. Throws std::runtime_error when a
    // file cannot be renamed, or "Unable to write to ..." for the settings file.
    void updateMonitorLayout();

    void runCycle();
    void startTimerAndRunCycle();
    // A page's apply holds the timer while it asks the user and writes its files; a refused apply
    // lets it run on without a cycle.
    void holdTimer();
    void resumeTimer();

    // The settings pages' apply operations: each writes its keys to the settings file (throwing
    // "Unable to write to ..." when refused, with the timer held), takes them into memory and runs
    // one cycle at once. Apply Settings also installs the ticked sources, the rotation starting over.
    void applySourceSettings(const SourceSettings& choice, const QStringList& selectedSources);
    // The texts as typed go to the file, trimmed into memory; the password goes to the credential
    // store only, also with the proxy off, for a later use of the proxy. The settings are taken into
    // memory once the store has answered.
    void applyProxySettings(const SettingsFile::ProxyTexts& texts, const QString& password);
    // archiveFolder is written when given: an existing folder, whether archiving is on or not.
    void applyArchiveSettings(bool archivePictures, bool archiveOnlyNew,
                              const std::optional<QString>& archiveFolder);
    // The Proxy Setup page shows: the password when it was not read at start (see
    // ProxyPassword::Keeper::loadForPage), given to show once the store has answered, unless the
    // receiver is gone by then; a store that does not answer is reported in the error log.
    void proxyPasswordForPage(QObject* receiver, std::function<void(const QString&)> show);

    // The list editor's selection: the sources the cycle rotates through, and whether the next
    // picture is shown as the first one.
    void installSelection(const QStringList& selectedSources);
    void restartFirstShow();
    // The viewer has fitted its window to the first picture, or to a changed source.
    void firstShowDone();
    void sourceChangeShown();
    // The viewer's "Keep Each Picture's Proportions": written to the settings file at once (throwing
    // "Unable to write to ..." when refused, the choice then holding for this run only); no cycle runs.
    void applyViewerSettings(bool keepEachPicturesProportions);
    // Closing the viewer switches the window off for this run; the settings file keeps the last
    // applied value.
    void viewerClosedByUser();

    // The sound plays and the copy starts; the copy ends on a worker thread, and a failed one is reported
    // in the error log then. The program's end waits for copies that have not ended.
    void quickSnap();
    // The program is closing: the timer stops and a waiting cycle gives up.
    void stopForClose();
    // A cycle runs from runCycle() until its download has failed or its picture been delivered.
    bool isCycleRunning() const;
    // Throws DesktopUnavailable when no desktop can be reached.
    void clearDesktopWallpaper();
    // Why the session's desktop has no wallpaper service at all; empty where it has one.
    QString whyNoWallpaperService() const;

    // An exception that abandoned the user's action, or a failure a window goes on from: one line in
    // the error log, never shown.
    void reportError(const QString& message);
    // A line for the activity log from a window's own work.
    void reportActivity(const QString& line);

    QString settingsFilePath() const;

Q_SIGNALS:
    void settingsChanged();
    // The connected monitors or their numbering changed: state().monitors is new.
    void monitorsChanged();

private:
    void keepRefreshInRange();
    // The one place where the interval reaches the timer.
    void applyRefreshInterval();
    void watchScreens();
    void readMonitorLists(const IniFile& file);
    void writeMonitorLists(const QList<QStringList>& connectedSources);
    QString monitorSelectionPath(qsizetype index) const;

    // Off until each monitor has had its own pictures: the files stay as they were until then.
    bool m_monitorListsKept = false;
    CoreServices m_services;
    // From the start-up read of the proxy password until the store's answer: a download needs it.
    bool m_awaitingPassword = false;
    bool m_cycleAwaitsPassword = false;
    Settings m_settings;
    CycleState m_state;
    Logs& m_logs;
    ProxyPassword::Keeper m_proxyPassword;
    RefreshTimer* m_refreshTimer = nullptr;
    std::unique_ptr<Downloader> m_downloader;
    std::unique_ptr<WallpaperStep> m_wallpaper;
    std::unique_ptr<PictureArchive> m_archive;
    // Quick Snaps whose copy may still run.
    QList<QFuture<PictureArchive::Copy>> m_quickSnaps;
    std::unique_ptr<RefreshCycle> m_cycle;
};
