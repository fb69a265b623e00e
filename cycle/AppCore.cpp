/*
 * Runs the program's core: the constructor wires one refresh timer, downloader, wallpaper step,
 * picture archive and refresh cycle around shared settings and state, and the other methods feed
 * them. Start-up calls locateDataFolder first, since every path here is built from the data folder
 * it sets, then readSettingsFile, which loads settings and per-monitor lists and starts reading
 * the proxy password; until that read reports, requests to run a cycle are only remembered. Screen
 * changes and each cycle's request pass through updateMonitorLayout, which renumbers monitor files
 * to match the connected screens. The apply methods write the settings file, update memory and,
 * for most, restart the timer and run a cycle.
 */
#include "cycle/AppCore.h"

#include "config/IniFile.h"
#include "config/ProxyPassword.h"
#include "config/SafeFileWrite.h"
#include "config/SettingsFile.h"
#include "config/SourceCatalog.h"
#include "cycle/Downloader.h"
#include "cycle/FileType.h"
#include "cycle/LastPictures.h"
#include "cycle/MonitorLayout.h"
#include "cycle/PictureArchive.h"
#include "cycle/RefreshCycle.h"
#include "cycle/RefreshTimer.h"
#include "cycle/RunOnWorker.h"
#include "cycle/StatusTexts.h"
#include "cycle/WallpaperStep.h"
#include "platform/DesktopService.h"
#include "platform/DocumentsFolder.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <stdexcept>
#include <utility>

namespace {

// A monitor's file name with "%1" where any monitor's number goes, from the name of a monitor 0,
// which the program never numbers.
QString anyMonitorsName(QString nameForMonitorZero)
{
    // QString::replace changes every ".0." in the name, e.g. "x.0.y" becomes "x.%1.y".
    return nameForMonitorZero.replace(QStringLiteral(".0."), QStringLiteral(".%1."));
}

// Every file the program writes in its data folder through a temporary file beside it.
QStringList filesWrittenInPlace(const QString& dataFolder)
{
    // Handed to removeInterruptedWrites before any save of this run, so a temporary file a killed
    // save left beside any of these is found; per-monitor names carry "%1" where the number goes.
    QStringList names{
        SettingsFile::fileName,           SourceCatalog::CatalogFileName,
        SourceCatalog::SelectionFileName, anyMonitorsName(SourceCatalog::monitorSelectionFileName(0)),
        LastPictures::fileName,           WallpaperStep::labelledFileName,
        WallpaperStep::desktopFileName};
    for (const QString& type : fileTypes() + QStringList{QStringLiteral("ERR")}) {
        names.append(QFileInfo(localFileFor(dataFolder, type)).fileName());
        names.append(anyMonitorsName(QFileInfo(monitorPictureFor(dataFolder, 0, type)).fileName()));
    }
    return names;
}

// A proxy that is not used leaves nothing of its settings in memory.
void forgetProxy(Settings& settings)
{
    settings.useProxy = false;
    settings.proxyServer.clear();
    settings.proxyUser.clear();
    settings.proxyPassword.clear();
    settings.proxyPort.reset();
}

bool sameMonitors(const QList<Monitor>& one, const QList<MonitorSources>& other)
{
    // The four-iterator std::equal also requires equal lengths; each position must agree on name
    // and geometry.
    return std::equal(one.begin(), one.end(), other.begin(), other.end(),
                      [](const Monitor& monitor, const MonitorSources& kept) {
                          return monitor.name == kept.monitor.name &&
                                 monitor.geometry == kept.monitor.geometry;
                      });
}

// A monitor's files: its selection and the picture it shows, whatever the picture's type.
QStringList monitorFiles(const QString& dataFolder, qsizetype number)
{
    QStringList files;
    const QString selection = SourceCatalog::monitorSelectionFileName(number);
    if (QFileInfo::exists(dataFolder + selection)) {
        files.append(selection);
    }
    // Names come back relative to the data folder, which callers join by plain concatenation; the
    // wildcard type "*" acts as a name filter, so a picture of any type is found.
    files +=
        QDir(dataFolder)
            .entryList({QFileInfo(monitorPictureFor(dataFolder, number, QStringLiteral("*"))).fileName()},
                       QDir::Files);
    return files;
}

void renameFile(const QString& from, const QString& to)
{
    // QFile::rename fails when the target exists, so an old file there is removed first.
    QFile::remove(to);
    if (!QFile::rename(from, to)) {
        throw std::runtime_error(QStringLiteral("Unable to rename %1 to %2")
                                     .arg(QDir::toNativeSeparators(from), to)
                                     .toStdString());
    }
}

// Each monitor's files follow it to its new number. They go by way of a name of their own, so that
// two monitors that swap numbers do not overwrite each other's.
void renumberMonitorFiles(const QString& dataFolder, const MonitorLayout::Numbering& numbering)
{
    // All are found before any is renamed: a name on its way could pass for another monitor's file.
    QList<std::pair<QString, QString>> moves;
    // storedIndex gives each monitor's index in the stored list in its new order, negative for a
    // monitor new to the program; unchanged and new monitors have nothing to move.
    for (qsizetype index = 0; index < numbering.storedIndex.size(); ++index) {
        const qsizetype stored = numbering.storedIndex.at(index);
        if (stored == index || stored < 0) {
            continue;
        }
        // Both prefixes use the stored number, and a file is taken as a selection by its prefix,
        // else as a picture. Stored index 2 now at index 0: "Tavelin.3." plus rest becomes
        // "Tavelin.1." plus rest.
        const QString selection = QStringLiteral("Tavelin.%1.").arg(stored + 1);
        const QString picture = QStringLiteral("wallpaper.%1.").arg(stored + 1);
        for (const QString& file : monitorFiles(dataFolder, stored + 1)) {
            moves.append(
                {file, file.startsWith(selection)
                           ? QStringLiteral("Tavelin.%1.").arg(index + 1) + file.mid(selection.size())
                           : QStringLiteral("wallpaper.%1.").arg(index + 1) + file.mid(picture.size())});
        }
    }
    QStringList unclaimed;
    for (qsizetype index = 0; index < numbering.storedIndex.size(); ++index) {
        // A monitor new to the program starts without a list, whatever an older file of its number says.
        if (numbering.storedIndex.at(index) < 0) {
            unclaimed += monitorFiles(dataFolder, index + 1);
        }
    }
    // First every file moves to its new name plus ".renumbered", then the suffix is stripped; when
    // monitors 1 and 2 swap, both files are out of the way before either takes its final name.
    const QString moving = QStringLiteral(".renumbered");
    for (const auto& [from, to] : std::as_const(moves)) {
        renameFile(dataFolder + from, dataFolder + to + moving);
    }
    // Between the two passes: an unclaimed file that belongs to a monitor that moved has already
    // been renamed away, so only files no monitor carries forward are deleted; a failed removal is
    // ignored.
    for (const QString& file : std::as_const(unclaimed)) {
        QFile::remove(dataFolder + file);
    }
    for (const auto& move : std::as_const(moves)) {
        renameFile(dataFolder + move.second + moving, dataFolder + move.second);
    }
}

} // namespace

AppCore::AppCore(CoreServices services, Logs& logs, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_logs(logs),
      m_proxyPassword(*m_services.credentials), m_refreshTimer(new RefreshTimer(this))
{
    m_refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    if (!m_services.monitors) {
        m_services.monitors = &MonitorLayout::connectedMonitors;
    }
    watchScreens();
    // The downloader, wallpaper step and archive exist before the cycle, which receives references
    // to them and to the shared state, settings, logs and timer.
    m_downloader = m_services.makeDownloader(m_logs);
    m_wallpaper = std::make_unique<WallpaperStep>(*m_services.desktop, m_state, m_settings, m_logs);
    m_archive = std::make_unique<PictureArchive>(m_state, m_settings, *m_services.prompts, *m_services.sound);
    m_cycle = std::make_unique<RefreshCycle>(m_state, m_settings, m_logs, *m_refreshTimer, *m_downloader,
                                             *m_wallpaper, *m_services.viewer, *m_archive);
    // Each cycle's request first refreshes the layout, so it works with the current monitor
    // numbering.
    m_cycle->setBeforeRequest([this] { updateMonitorLayout(); });
}

AppCore::~AppCore()
{
    // Blocks until each quick snap still listed has finished, so none runs on once the core and
    // its archive are destroyed.
    for (QFuture<PictureArchive::Copy>& snap : m_quickSnaps) {
        snap.waitForFinished();
    }
}

void AppCore::locateDataFolder()
{
    m_state.dataFolder = documentsDataFolder(m_services.dataFolder, QCoreApplication::applicationDirPath());
    // A kill during a save leaves its temporary file behind; no save runs before this point.
    removeInterruptedWrites(m_state.dataFolder, filesWrittenInPlace(m_state.dataFolder));
}

void AppCore::readSettingsFile(std::function<void()> passwordKnown)
{
    // One read of the settings file serves the settings, the monitor list and the legacy password.
    const IniFile file(settingsFilePath());
    m_settings = SettingsFile::readSettings(file);
    keepRefreshInRange();
    if (m_settings.archivePictures == OutputSwitch::On) {
        m_logs.setArchiveStatus(StatusTexts::archivingTo + m_settings.archivePath);
    } else if (m_settings.archivePictures == OutputSwitch::Off) {
        m_logs.setArchiveStatus(QString());
    }
    // Lists first, then the layout: updateMonitorLayout matches the stored monitors against the
    // connected ones and renumbers their files.
    readMonitorLists(file);
    updateMonitorLayout();
    // Set before the read starts; until its callback clears it, runCycle and startTimerAndRunCycle
    // only note the request and resumeTimer does nothing.
    m_awaitingPassword = true;
    m_proxyPassword.load(
        m_settings.useProxy, SettingsFile::readLegacyProxyPassword(file), this,
        [this, passwordKnown = std::move(passwordKnown)](const ProxyPassword::PasswordLoad& password) {
            m_settings.proxyPassword = password.password;
            if (!password.ok()) {
                m_logs.addErrorLine(timeStamp() + password.error);
            }
            m_awaitingPassword = false;
            if (passwordKnown) {
                passwordKnown();
            }
            // std::exchange reads and clears the deferred request at once; a cycle asked for while
            // waiting runs now with the timer enabled, whichever method asked for it.
            if (std::exchange(m_cycleAwaitsPassword, false)) {
                startTimerAndRunCycle();
            }
        });
}

void AppCore::watchScreens()
{
    // Without a QGuiApplication there are no screens to watch, so only the cycle's requests update
    // the layout.
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr) {
        return;
    }
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &AppCore::updateMonitorLayout);
    };
    for (QScreen* screen : QGuiApplication::screens()) {
        watch(screen);
    }
    connect(application, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        updateMonitorLayout();
    });
    // Qt still lists the screen while it says it is removed: the layout is read once it is gone.
    connect(application, &QGuiApplication::screenRemoved, this, &AppCore::updateMonitorLayout,
            Qt::QueuedConnection);
}

// Monitor files are numbered from 1: index 0 uses the file of monitor 1.
QString AppCore::monitorSelectionPath(qsizetype index) const
{
    return m_state.dataFolder + SourceCatalog::monitorSelectionFileName(index + 1);
}

void AppCore::readMonitorLists(const IniFile& file)
{
    const QList<Monitor> stored = SettingsFile::readMonitors(file);
    // Monitor files count as kept once each-monitor mode is on or a monitor list was stored;
    // otherwise updateMonitorLayout leaves them and the settings file's monitor list alone.
    m_monitorListsKept = m_settings.eachMonitor || !stored.isEmpty();
    m_state.monitors.clear();
    for (const Monitor& monitor : stored) {
        // The list's size before the append is this monitor's index, so stored monitor i reads
        // selection file i + 1; a missing file gives an empty line.
        m_state.monitors.append({monitor, SourceCatalog::selectionEntries(SourceCatalog::readSelectionLine(
                                              monitorSelectionPath(m_state.monitors.size())))});
    }
    // With zero connected monitors recorded, the next updateMonitorLayout sees a change whenever
    // any monitor is connected and matches the stored list to the screens at once.
    m_state.connectedMonitors = 0;
}

void AppCore::updateMonitorLayout()
{
    QList<Monitor> kept;
    for (const MonitorSources& monitor : std::as_const(m_state.monitors)) {
        kept.append(monitor.monitor);
    }
    const MonitorLayout::Numbering numbering = MonitorLayout::renumber(kept, m_services.monitors());
    // Nothing is done when the connected count, the stored order and each monitor's name and
    // geometry are as before.
    if (numbering.connectedCount == m_state.connectedMonitors && numbering.keepsStoredOrder(kept.size()) &&
        sameMonitors(numbering.monitors, m_state.monitors)) {
        return;
    }
    if (m_monitorListsKept) {
        renumberMonitorFiles(m_state.dataFolder, numbering);
    }
    QList<MonitorSources> renumbered;
    // A monitor found in the stored list keeps its sources and its place in them with its monitor
    // data refreshed; a new one starts empty.
    for (qsizetype index = 0; index < numbering.monitors.size(); ++index) {
        const qsizetype stored = numbering.storedIndex.at(index);
        MonitorSources monitor = stored < 0 ? MonitorSources{} : m_state.monitors.at(stored);
        monitor.monitor = numbering.monitors.at(index);
        renumbered.append(monitor);
    }
    m_state.monitors = renumbered;
    m_state.connectedMonitors = numbering.connectedCount;
    // The monitor shown next must be a connected one: with 3 monitors and nextMonitor 2,
    // unplugging one sets it back to 0.
    if (m_state.nextMonitor >= m_state.connectedMonitors) {
        m_state.nextMonitor = 0;
    }
    if (m_monitorListsKept) {
        IniFile file(settingsFilePath());
        SettingsFile::writeMonitors(file, numbering.monitors);
    }
    Q_EMIT monitorsChanged();
}

void AppCore::writeMonitorLists(const QList<QStringList>& connectedSources)
{
    // From here on monitor files are kept, so later layout changes renumber them.
    m_monitorListsKept = true;
    QList<Monitor> monitors;
    for (const MonitorSources& monitor : std::as_const(m_state.monitors)) {
        monitors.append(monitor.monitor);
    }
    IniFile file(settingsFilePath());
    SettingsFile::writeMonitors(file, monitors);
    // The first connectedMonitors entries are taken as the connected monitors; with 3 connected
    // and 2 lists given, the third keeps its own sources and file.
    const qsizetype count = std::min(connectedSources.size(), m_state.connectedMonitors);
    for (qsizetype index = 0; index < count; ++index) {
        MonitorSources& monitor = m_state.monitors[index];
        monitor.sources = connectedSources.at(index);
        // Each monitor restarts at its first source, and the rotation at the first monitor.
        monitor.nextIndex = 0;
        SourceCatalog::writeSelectionLine(monitorSelectionPath(index),
                                          SourceCatalog::selectionLineOf(monitor.sources));
    }
    m_state.nextMonitor = 0;
}

void AppCore::keepRefreshInRange()
{
    // A hand-edited interval the page cannot offer would either stop the timer or overflow it, and no
    // cycle would ever run. The file keeps its value until the user applies the page.
    const std::chrono::seconds inFile = m_settings.refresh;
    // E.g. a value below minimumRefresh becomes minimumRefresh, noted on the status line and in
    // the error log; the file is not rewritten here.
    m_settings.refresh = std::clamp(inFile, Settings::minimumRefresh, Settings::maximumRefresh);
    if (m_settings.refresh == inFile) {
        return;
    }
    const QString note =
        QStringLiteral("The settings file's refresh interval of %1 seconds is outside %2 to %3 "
                       "seconds; %4 is used until the Source Selector page is applied")
            .arg(inFile.count())
            .arg(Settings::minimumRefresh.count())
            .arg(Settings::maximumRefresh.count())
            .arg(m_settings.refresh.count());
    m_logs.setStatus(note, StatusColour::Yellow);
    m_logs.addErrorLine(timeStamp() + note);
}

void AppCore::forgetUnusedProxySettings()
{
    if (m_settings.useProxy) {
        return;
    }
    forgetProxy(m_settings);
}

void AppCore::decideTimer()
{
    // With no output chosen the timer is switched off and the status line says so in red.
    if (m_settings.anyOutputChosen()) {
        applyRefreshInterval();
        m_refreshTimer->setEnabled(true);
    } else {
        m_refreshTimer->setEnabled(false);
        m_logs.setStatus(StatusTexts::noOutputChosen, StatusColour::Red);
    }
}

void AppCore::runCycle()
{
    if (m_awaitingPassword) {
        m_cycleAwaitsPassword = true;
        return;
    }
    m_cycle->runCycle();
}

void AppCore::startTimerAndRunCycle()
{
    if (m_awaitingPassword) {
        m_cycleAwaitsPassword = true;
        return;
    }
    m_refreshTimer->setEnabled(true);
    m_cycle->runCycle();
}

void AppCore::applyRefreshInterval()
{
    m_refreshTimer->setInterval(m_settings.refresh);
}

void AppCore::holdTimer()
{
    m_refreshTimer->setEnabled(false);
}

void AppCore::resumeTimer()
{
    // The start-up read of the proxy password decides when the timer may run.
    if (m_awaitingPassword) {
        return;
    }
    m_refreshTimer->setEnabled(true);
}

void AppCore::applySourceSettings(const SourceSettings& choice, const QStringList& selectedSources)
{
    const auto output = [](bool on) { return on ? OutputSwitch::On : OutputSwitch::Off; };
    m_settings.displayInWindow = output(choice.displayInWindow);
    m_settings.fullScreenOnDesktop = choice.fullScreenOnDesktop;
    // When the page offers no desktop choice, the stored one stays.
    if (choice.displayOnDesktop) {
        m_settings.displayOnDesktop = output(*choice.displayOnDesktop);
    }
    m_settings.refresh = choice.refresh;
    m_settings.showPictureAge = choice.showPictureAge;
    m_settings.eachMonitor = choice.eachMonitor;
    // Monitor lists are written only in each-monitor mode, so files from an earlier each-monitor
    // run stay on disk otherwise.
    IniFile file(settingsFilePath());
    SettingsFile::writeSourceSettings(file, m_settings);
    SettingsFile::writeMonitorMode(file, choice.eachMonitor);
    if (choice.eachMonitor) {
        writeMonitorLists(choice.monitorSources);
    }
    applyRefreshInterval();

    // A new selection restarts the rotation at its first entry.
    m_state.nextIndex = 0;
    m_state.selectedSources = selectedSources;
    Q_EMIT settingsChanged();
    startTimerAndRunCycle();
}

void AppCore::applyProxySettings(const SettingsFile::ProxyTexts& texts, const QString& password)
{
    IniFile file(settingsFilePath());
    SettingsFile::writeProxySettings(file, texts);
    // The page's texts are written at once, but memory follows only when the password save
    // reports, whether it succeeded or not; until then cycles use the previous proxy settings.
    m_proxyPassword.keep(password.trimmed(), this,
                         [this, texts, password](const ProxyPassword::PasswordSave& saved) {
                             if (!saved.ok()) {
                                 m_logs.addErrorLine(timeStamp() + saved.error);
                             }
                             if (texts.useProxy) {
                                 m_settings.proxyServer = texts.server.trimmed();
                                 m_settings.proxyUser = texts.user.trimmed();
                                 m_settings.proxyPassword = password.trimmed();
                                 m_settings.proxyPort = SettingsFile::toProxyPort(texts.port.trimmed());
                                 m_settings.useProxy = true;
                             } else {
                                 forgetProxy(m_settings);
                             }
                             Q_EMIT settingsChanged();
                             startTimerAndRunCycle();
                         });
}

void AppCore::applyArchiveSettings(bool archivePictures, bool archiveOnlyNew,
                                   const std::optional<QString>& archiveFolder)
{
    const OutputSwitch archive = archivePictures ? OutputSwitch::On : OutputSwitch::Off;
    IniFile file(settingsFilePath());
    SettingsFile::writeArchiveSettings(file, archive, archiveOnlyNew, archiveFolder);
    m_settings.archivePictures = archive;
    m_settings.archiveOnlyNew = archiveOnlyNew;
    if (archiveFolder) {
        m_settings.archivePath = *archiveFolder;
    }
    if (archivePictures) {
        m_logs.setArchiveStatus(StatusTexts::archivingTo + m_settings.archivePath);
        m_logs.setStatus(QStringLiteral("Please wait"), StatusColour::Green);
    } else {
        m_logs.setArchiveStatus(QString());
    }
    Q_EMIT settingsChanged();
    startTimerAndRunCycle();
}

void AppCore::proxyPasswordForPage(QObject* receiver, std::function<void(const QString&)> show)
{
    // QPointer becomes null once the page is destroyed, so a read finishing later shows nothing;
    // its error is logged either way.
    m_proxyPassword.loadForPage(this, [this, receiver = QPointer<QObject>(receiver),
                                       show = std::move(show)](const ProxyPassword::PasswordLoad& load) {
        if (!load.ok()) {
            m_logs.addErrorLine(timeStamp() + load.error);
        }
        if (receiver) {
            show(load.password);
        }
    });
}

void AppCore::installSelection(const QStringList& selectedSources)
{
    m_state.selectedSources = selectedSources;
}

void AppCore::restartFirstShow()
{
    m_state.firstShow = true;
}

void AppCore::firstShowDone()
{
    m_state.firstShow = false;
}

void AppCore::sourceChangeShown()
{
    m_state.sourceChanged = false;
}

void AppCore::applyViewerSettings(bool keepEachPicturesProportions)
{
    m_settings.viewerKeepsEachPicturesProportions = keepEachPicturesProportions;
    IniFile file(settingsFilePath());
    SettingsFile::writeViewerSettings(file, keepEachPicturesProportions);
    Q_EMIT settingsChanged();
}

void AppCore::viewerClosedByUser()
{
    // Apply Settings closes the viewer itself after switching the window off.
    if (m_settings.displayInWindow == OutputSwitch::Off) {
        return;
    }
    m_settings.displayInWindow = OutputSwitch::Off;
    Q_EMIT settingsChanged();
}

void AppCore::quickSnap()
{
    // Finished snaps are dropped first, so the list holds only those the destructor may have to
    // wait for.
    m_quickSnaps.removeIf([](const QFuture<PictureArchive::Copy>& snap) { return snap.isFinished(); });
    QFuture<PictureArchive::Copy> snap = m_archive->quickSnap();
    whenFinished(snap, this, [this](const PictureArchive::Copy& copy) {
        if (!copy.ok()) {
            m_logs.addErrorLine(timeStamp() + copy.error);
        }
    });
    m_quickSnaps.append(snap);
}

void AppCore::stopForClose()
{
    m_refreshTimer->setEnabled(false);
    // A cycle waiting for its download gives up once the events stop; none restarts the timer.
    m_cycle->setTerminating();
}

bool AppCore::isCycleRunning() const
{
    return !m_cycle->isIdle();
}

void AppCore::clearDesktopWallpaper()
{
    m_wallpaper->clearDesktopWallpaper();
}

QString AppCore::whyNoWallpaperService() const
{
    return m_services.desktop->whyNoWallpaperService();
}

void AppCore::reportError(const QString& message)
{
    m_logs.addErrorLine(timeStamp() + message);
}

void AppCore::reportActivity(const QString& line)
{
    m_logs.addActivityLine(line);
}

QString AppCore::settingsFilePath() const
{
    return m_state.dataFolder + SettingsFile::fileName;
}
