#include "cycle/AppCore.h"

#include "config/IniFile.h"
#include "config/ProxyPassword.h"
#include "config/SafeFileWrite.h"
#include "config/SettingsFile.h"
#include "config/SourceCatalog.h"
#include "cycle/Downloader.h"
#include "cycle/FileType.h"
#include "cycle/LastPictures.h"
#include "cycle/PictureArchive.h"
#include "cycle/RefreshCycle.h"
#include "cycle/RefreshTimer.h"
#include "cycle/StatusTexts.h"
#include "cycle/WallpaperStep.h"
#include "platform/DesktopService.h"
#include "platform/DocumentsFolder.h"

#include <algorithm>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <utility>

namespace {

// Every file the program writes in its data folder through a temporary file beside it.
QStringList filesWrittenInPlace(const QString& dataFolder)
{
    QStringList names{SettingsFile::fileName, SourceCatalog::CatalogFileName,
                      SourceCatalog::SelectionFileName, LastPictures::fileName,
                      WallpaperStep::labelledFileName};
    for (const QString& type : fileTypes() + QStringList{QStringLiteral("ERR")}) {
        names.append(QFileInfo(localFileFor(dataFolder, type)).fileName());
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

} // namespace

AppCore::AppCore(CoreServices services, Logs& logs, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_logs(logs),
      m_proxyPassword(*m_services.credentials), m_refreshTimer(new RefreshTimer(this))
{
    m_refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    m_downloader = m_services.makeDownloader(m_logs);
    m_wallpaper = std::make_unique<WallpaperStep>(*m_services.desktop, m_state, m_settings, m_logs);
    m_archive = std::make_unique<PictureArchive>(m_state, m_settings, *m_services.prompts, *m_services.sound);
    m_cycle = std::make_unique<RefreshCycle>(m_state, m_settings, m_logs, *m_refreshTimer, *m_downloader,
                                             *m_wallpaper, *m_services.viewer, *m_archive);
}

AppCore::~AppCore() = default;

void AppCore::locateDataFolder()
{
    m_state.dataFolder = documentsDataFolder(m_services.dataFolder, QCoreApplication::applicationDirPath());
    // A kill during a save leaves its temporary file behind; no save runs before this point.
    removeInterruptedWrites(m_state.dataFolder, filesWrittenInPlace(m_state.dataFolder));
}

void AppCore::readSettingsFile(std::function<void()> passwordKnown)
{
    const IniFile file(settingsFilePath());
    m_settings = SettingsFile::readSettings(file);
    keepRefreshInRange();
    if (m_settings.archivePictures == OutputSwitch::On) {
        m_logs.setArchiveStatus(StatusTexts::archivingTo + m_settings.archivePath);
    } else if (m_settings.archivePictures == OutputSwitch::Off) {
        m_logs.setArchiveStatus(QString());
    }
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
            if (std::exchange(m_cycleAwaitsPassword, false)) {
                startTimerAndRunCycle();
            }
        });
}

void AppCore::keepRefreshInRange()
{
    // A hand-edited interval the page cannot offer would either stop the timer or overflow it, and no
    // cycle would ever run. The file keeps its value until the user applies the page.
    const std::chrono::seconds inFile = m_settings.refresh;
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
    if (choice.displayOnDesktop) {
        m_settings.displayOnDesktop = output(*choice.displayOnDesktop);
    }
    m_settings.refresh = choice.refresh;
    m_settings.showPictureAge = choice.showPictureAge;
    IniFile file(settingsFilePath());
    SettingsFile::writeSourceSettings(file, m_settings);
    applyRefreshInterval();

    m_state.nextIndex = 0;
    m_state.selectedSources = selectedSources;
    Q_EMIT settingsChanged();
    startTimerAndRunCycle();
}

void AppCore::applyProxySettings(const SettingsFile::ProxyTexts& texts, const QString& password)
{
    IniFile file(settingsFilePath());
    SettingsFile::writeProxySettings(file, texts);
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
    const PictureArchive::Copy copy = m_archive->quickSnap();
    if (!copy.ok()) {
        m_logs.addErrorLine(timeStamp() + copy.error);
    }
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
