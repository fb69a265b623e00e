#include "cycle/RefreshCycle.h"

#include "config/SourceCatalog.h"
#include "cycle/FileType.h"
#include "cycle/StatusTexts.h"
#include "pacing/Pacing.h"

#include <exception>
#include <QCoreApplication>

RefreshCycle::RefreshCycle(CycleState& state, Settings& settings, Logs& logs, RefreshTimer& refreshTimer,
                           Downloader& downloader, WallpaperStep& wallpaper, ViewerDisplay& viewer,
                           PictureArchive& archive, QObject* parent)
    : QObject(parent), m_state(state), m_settings(settings), m_logs(logs), m_timer(refreshTimer),
      m_downloader(downloader), m_wallpaper(wallpaper), m_viewer(viewer), m_archive(archive)
{
    connect(&m_timer, &RefreshTimer::timeout, this, &RefreshCycle::runCycle);
}

void RefreshCycle::setTerminating()
{
    m_terminating = true;
}

bool RefreshCycle::isTerminating() const
{
    return m_terminating || QCoreApplication::closingDown();
}

void RefreshCycle::runCycle()
{
    if (!m_timer.isEnabled()) {
        return;
    }
    if (isSwitchedOff(m_settings.displayOnDesktop) && isSwitchedOff(m_settings.displayInWindow) &&
        isSwitchedOff(m_settings.archivePictures)) {
        m_timer.setEnabled(false);
        m_logs.setStatus(StatusTexts::noOutputChosen, StatusColour::Red);
        return;
    }
    m_timer.setEnabled(false);
    if (m_state.downloadOutcome != DownloadOutcome::Pending || m_state.busy) {
        return;
    }
    // An empty catalog leaves nothing to fetch; indexing it would crash, so the cycle stops here
    // until a settings page installs a selection and calls again.
    if (m_state.selectedSources.isEmpty()) {
        m_logs.setStatus(QStringLiteral("No source selected"), StatusColour::Red);
        return;
    }

    m_state.busy = true;
    m_state.downloadOutcome = DownloadOutcome::Pending;
    m_state.typeFound = false;
    try {
        prepareRequest();
        m_downloader.start(DownloadRequest{.sourceUrl = m_state.sourceUrl,
                                           .sourceTitle = m_state.sourceTitle,
                                           .dataFolder = m_state.dataFolder,
                                           .imageType = m_state.imageType,
                                           .localFile = m_state.localFile,
                                           .typeFound = m_state.typeFound,
                                           .useProxy = m_settings.useProxy,
                                           .proxyServer = m_settings.proxyServer,
                                           .proxyPort = m_settings.proxyPort,
                                           .proxyUser = m_settings.proxyUser,
                                           .proxyPassword = m_settings.proxyPassword});
        // Pending events run at least every 50 ms; the worker's bell ends the wait as soon as it is done.
        do {
            Pacing::pause(50, m_downloader.finished());
        } while (m_downloader.outcome() == DownloadOutcome::Pending && !isTerminating());

        if (isTerminating()) {
            // The worker may still be running; its result no longer matters and no new cycle may start.
            m_state.busy = false;
            m_state.downloadOutcome = DownloadOutcome::Pending;
            m_logs.setStatus(StatusTexts::errorRequestingImage + m_state.sourceTitle, StatusColour::Red);
            return;
        }

        const DownloadResult result = m_downloader.result();
        m_state.resultText = result.resultText;
        m_state.sourceUrl = result.sourceUrl;
        m_state.imageType = result.imageType;
        m_state.typeFound = result.typeFound;
        m_state.localFile = result.localFile;
        m_state.downloadOutcome = m_downloader.outcome();

        if (downloadSucceeded(m_state)) {
            m_state.shownPicture = {m_state.localFile, m_state.sourceTitle, m_state.imageType};
            deliver();
        } else {
            failCycle();
        }
    } catch (const std::exception& error) {
        // Logged as an uncaught exception would be; without the recovery the cycle would stay busy
        // and no later tick could do any work.
        m_logs.addErrorLine(timeStamp() + QString::fromUtf8(error.what()));
        failCycle();
    }
}

void RefreshCycle::prepareRequest()
{
    m_logs.clearActivityLog();
    m_state.sourceChanged = false;
    if (m_state.nextIndex > m_state.selectedSources.size() - 1) {
        m_state.nextIndex = 0;
    }
    if (m_state.nextIndex != m_state.lastIndex) {
        m_state.sourceChanged = true;
    }
    m_state.sourceLine = SourceCatalog::trimEntry(m_state.selectedSources.at(m_state.nextIndex));
    m_state.lastIndex = m_state.nextIndex;
    m_state.nextIndex = m_state.nextIndex + 1;

    // A line without "~" is all address and no title, as splitting at a tilde that is not there gives.
    const qsizetype separator = m_state.sourceLine.indexOf(QLatin1Char('~'));
    m_state.sourceUrl = SourceCatalog::trimEntry(m_state.sourceLine.mid(separator + 1));
    m_state.sourceTitle = sanitiseTitle(
        separator < 0 ? QString() : SourceCatalog::trimEntry(m_state.sourceLine.left(separator)));

    const QString type = scanFileType(m_state.sourceUrl, &Pacing::processPendingEvents);
    if (!type.isEmpty()) {
        m_state.typeFound = true;
        m_state.imageType = type;
    } else {
        m_state.imageType = QStringLiteral("ERR");
    }

    m_logs.setStatus(QStringLiteral("Requesting image: ") + m_state.sourceTitle, StatusColour::Lime);
    m_state.localFile = localFileFor(m_state.dataFolder, m_state.imageType);
    m_logs.addActivityLine(QStringLiteral("OutPut-File: ") + m_state.localFile);
    m_logs.addActivityLine(QStringLiteral("Requesting-Full-Source: ") + m_state.sourceLine);
    m_logs.addActivityLine(QStringLiteral("Requesting-Description-Source: ") + m_state.sourceTitle);
    m_logs.addActivityLine(QStringLiteral("Requesting-URL-Source: ") + m_state.sourceUrl);
}

void RefreshCycle::deliver()
{
    // The new file is read afresh by the first step that shows it.
    m_state.picture.reset();
    const WallpaperStep::Result wallpaper = m_wallpaper.setDesktopWallpaper();
    if (wallpaper == WallpaperStep::Result::Failed) {
        endCycle();
        return;
    }
    if (isSwitchedOn(m_settings.displayInWindow) && !m_viewer.showPicture()) {
        endCycle();
        return;
    }
    if (m_archive.archiveFolderExists() && isSwitchedOn(m_settings.archivePictures)) {
        m_logs.setArchiveStatus(StatusTexts::archivingTo + m_settings.archivePath);
        const PictureArchive::Copy copy = m_archive.archiveCopy();
        if (!copy.ok()) {
            m_logs.addErrorLine(timeStamp() + copy.error);
        }
    } else {
        m_logs.setArchiveStatus(QString());
    }
    // The status keeps saying that the desktop has no wallpaper service.
    if (wallpaper == WallpaperStep::Result::Done) {
        m_logs.setStatus(QStringLiteral("Successful processing of image: ") + m_state.sourceTitle,
                         StatusColour::Lime);
    }
    endCycle();
}

void RefreshCycle::endCycle()
{
    // The viewer and the desktop keep what they show; the decoded picture is not needed any more.
    m_state.picture.reset();
    m_state.busy = false;
    m_state.downloadOutcome = DownloadOutcome::Pending;
    if (!isTerminating()) {
        m_timer.setEnabled(true);
    }
}

void RefreshCycle::failCycle()
{
    m_state.picture.reset();
    m_state.busy = false;
    m_state.downloadOutcome = DownloadOutcome::Pending;
    m_logs.setStatus(StatusTexts::errorRequestingImage + m_state.sourceTitle, StatusColour::Red);
    if (!isTerminating()) {
        m_timer.setEnabled(true);
    }
}
