#include "cycle/AppCore.h"

#include "config/IniFile.h"
#include "config/ProxyPassword.h"
#include "config/SafeFileWrite.h"
#include "config/SettingsFile.h"
#include "config/SourceCatalog.h"
#include "cycle/Downloader.h"
#include "cycle/FileType.h"
#include "cycle/PictureArchive.h"
#include "cycle/RefreshCycle.h"
#include "cycle/RefreshTimer.h"
#include "cycle/StatusTexts.h"
#include "cycle/WallpaperStep.h"
#include "platform/DocumentsFolder.h"

#include <algorithm>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Every file the program writes in its data folder through a temporary file beside it.
QStringList filesWrittenInPlace(const QString& dataFolder)
{
    QStringList names{SettingsFile::fileName, SourceCatalog::CatalogFileName,
                      SourceCatalog::SelectionFileName};
    for (const QString& type : fileTypes() + QStringList{QStringLiteral("ERR")}) {
        names.append(QFileInfo(localFileFor(dataFolder, type)).fileName());
    }
    return names;
}

} // namespace

AppCore::AppCore(CoreServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_proxyPassword(*m_services.credentials),
      m_refreshTimer(new RefreshTimer(this))
{
    m_refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    m_downloader = m_services.makeDownloader(m_logs);
    m_wallpaper = std::make_unique<WallpaperStep>(*m_services.desktop, m_state, m_settings, m_logs);
    m_archive = std::make_unique<PictureArchive>(m_state, m_settings, *m_services.prompts, *m_services.sound);
    m_cycle = std::make_unique<RefreshCycle>(m_state, m_settings, m_logs, *m_refreshTimer, *m_downloader,
                                             *m_wallpaper, m_viewerSlot, *m_archive);
}

AppCore::~AppCore() = default;

void AppCore::locateDataFolder()
{
    m_state.dataFolder = documentsDataFolder(m_services.dataFolder, QCoreApplication::applicationDirPath());
    // A kill during a save leaves its temporary file behind; no save runs before this point.
    removeInterruptedWrites(m_state.dataFolder, filesWrittenInPlace(m_state.dataFolder));
}

void AppCore::readSettingsFile()
{
    const IniFile file(settingsFilePath());
    m_settings = SettingsFile::readSettings(file);
    keepRefreshInRange();
    const ProxyPassword::PasswordLoad password =
        m_proxyPassword.load(isSwitchedOn(m_settings.useProxy), SettingsFile::readLegacyProxyPassword(file));
    m_settings.proxyPassword = password.password;
    if (!password.ok()) {
        m_logs.addErrorLine(timeStamp() + password.error);
    }
}

void AppCore::keepRefreshInRange()
{
    // A hand-edited interval the page cannot offer would either stop the timer or overflow it, and no
    // cycle would ever run. The file keeps its value until the user applies the page.
    const std::int32_t inFile = m_settings.refreshSeconds;
    m_settings.refreshSeconds =
        std::clamp(inFile, Settings::minimumRefreshSeconds, Settings::maximumRefreshSeconds);
    if (m_settings.refreshSeconds == inFile) {
        return;
    }
    const QString note =
        QStringLiteral("The settings file's refresh interval of %1 seconds is outside %2 to %3 "
                       "seconds; %4 is used until the Source Selector page is applied")
            .arg(inFile)
            .arg(Settings::minimumRefreshSeconds)
            .arg(Settings::maximumRefreshSeconds)
            .arg(m_settings.refreshSeconds);
    m_logs.setStatus(note, StatusColour::Yellow);
    m_logs.addErrorLine(timeStamp() + note);
}

void AppCore::forgetUnusedProxySettings()
{
    if (isSwitchedOn(m_settings.useProxy)) {
        return;
    }
    m_settings.useProxy = switchText(false);
    m_settings.proxyServer.clear();
    m_settings.proxyUser.clear();
    m_settings.proxyPassword.clear();
    m_settings.proxyPort.clear();
}

void AppCore::decideTimer()
{
    const bool anyOutput = !isSwitchedOff(m_settings.displayOnDesktop) ||
                           !isSwitchedOff(m_settings.displayInWindow) ||
                           !isSwitchedOff(m_settings.archivePictures);
    if (anyOutput) {
        m_refreshTimer->setInterval(static_cast<std::int64_t>(m_settings.refreshSeconds) * 1000);
        m_refreshTimer->setEnabled(true);
    } else {
        m_refreshTimer->setEnabled(false);
        m_logs.setStatus(StatusTexts::noOutputChosen, StatusColour::Red);
    }
}

void AppCore::attachViewer(ViewerDisplay& viewer)
{
    m_viewerSlot.viewer = &viewer;
}

void AppCore::runCycle()
{
    m_cycle->runCycle();
}

void AppCore::startTimerAndRunCycle()
{
    m_refreshTimer->setEnabled(true);
    m_cycle->runCycle();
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

void AppCore::clearDesktopWallpaper()
{
    m_wallpaper->clearDesktopWallpaper();
}

void AppCore::reportException(const QString& message)
{
    m_logs.addErrorLine(timeStamp() + message);
}

QString AppCore::settingsFilePath() const
{
    return m_state.dataFolder + SettingsFile::fileName;
}
