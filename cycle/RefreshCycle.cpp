#include "RefreshCycle.h"

#include "FileType.h"
#include "Pacing.h"

#include <exception>
#include <QCoreApplication>

namespace {

const QLatin1String chosenOff("0");
const QLatin1String switchedOn("1");

} // namespace

RefreshCycle::RefreshCycle(CycleState& state, Settings& settings, Logs& logs, RefreshTimer& Timer1,
                           Downloader& downloader, WallpaperStep& wallpaper, ViewerDisplay& viewer,
                           PictureArchive& archive, QObject* parent)
    : QObject(parent), m_state(state), m_settings(settings), m_logs(logs), m_timer(Timer1),
      m_downloader(downloader), m_wallpaper(wallpaper), m_viewer(viewer), m_archive(archive)
{
    connect(&m_timer, &RefreshTimer::timeout, this, &RefreshCycle::Timer1Timer);
}

void RefreshCycle::setTerminating()
{
    m_terminating = true;
}

bool RefreshCycle::isTerminating() const
{
    return m_terminating || QCoreApplication::closingDown();
}

void RefreshCycle::Timer1Timer()
{
    if (!m_timer.isEnabled()) {
        return;
    }
    if (m_settings.displayondesktop == chosenOff && m_settings.displayinfloatingwindow == chosenOff &&
        m_settings.Picturearchive == chosenOff) {
        m_timer.setEnabled(false);
        m_logs.SetStatus(QStringLiteral("No display or archiving selected"), StatusColour::Red);
        return;
    }
    m_timer.setEnabled(false);
    if (m_state.Done != 0 || m_state.Busy != 0) {
        return;
    }
    // An empty catalog leaves nothing to fetch; indexing it would crash, so the cycle stops here
    // until a settings page installs a selection and calls again.
    if (m_state.Selected.isEmpty()) {
        m_logs.SetStatus(QStringLiteral("No source selected"), StatusColour::Red);
        return;
    }

    m_state.Busy = 1;
    m_state.Done = 0;
    m_state.TypeFound = 0;
    try {
        prepareRequest();
        m_downloader.start(DownloadRequest{.SourceUrl = m_state.SourceUrl,
                                           .SourceTitle = m_state.SourceTitle,
                                           .DataFolder = m_state.DataFolder,
                                           .ImageExt = m_state.ImageExt,
                                           .LocalFile = m_state.LocalFile,
                                           .TypeFound = m_state.TypeFound,
                                           .Useproxy = m_settings.Useproxy,
                                           .Proxyserver = m_settings.Proxyserver,
                                           .Proxyport = m_settings.Proxyport,
                                           .Proxyuser = m_settings.Proxyuser,
                                           .Proxypassword = m_settings.Proxypassword});
        do {
            Pacing::pause(50);
        } while (m_downloader.done() == 0 && !isTerminating());

        if (isTerminating()) {
            // The worker may still be running; its result no longer matters and no new cycle may start.
            m_state.Busy = 0;
            m_state.Done = 0;
            m_logs.SetStatus(QStringLiteral("Error requesting image: ") + m_state.SourceTitle,
                             StatusColour::Red);
            return;
        }

        const DownloadResult result = m_downloader.result();
        m_state.ResultText = result.ResultText;
        m_state.SourceUrl = result.SourceUrl;
        m_state.ImageExt = result.ImageExt;
        m_state.TypeFound = result.TypeFound;
        m_state.LocalFile = result.LocalFile;
        m_state.Done = m_downloader.done();

        if (downloadSucceeded(m_state)) {
            deliver();
        } else {
            failCycle();
        }
    } catch (const std::exception& error) {
        // Logged as an uncaught exception would be; without the recovery the cycle would stay Busy
        // and no later tick could do any work.
        m_logs.AddErrorLine(timeStamp() + QString::fromUtf8(error.what()));
        failCycle();
    }
}

void RefreshCycle::prepareRequest()
{
    m_logs.ClearActivityLog();
    m_state.SourceChanged = 0;
    if (m_state.NextIndex > m_state.Selected.size() - 1) {
        m_state.NextIndex = 0;
    }
    if (m_state.NextIndex != m_state.LastIndex) {
        m_state.SourceChanged = 1;
    }
    m_state.SourceLine = m_state.Selected.at(m_state.NextIndex).trimmed();
    m_state.LastIndex = m_state.NextIndex;
    m_state.NextIndex = m_state.NextIndex + 1;

    // A line without "~" is all address and no title, as splitting at a tilde that is not there gives.
    const qsizetype separator = m_state.SourceLine.indexOf(QLatin1Char('~'));
    m_state.SourceUrl = m_state.SourceLine.mid(separator + 1).trimmed();
    m_state.SourceTitle =
        sanitiseTitle(separator < 0 ? QString() : m_state.SourceLine.left(separator).trimmed());

    const QString type = scanFileType(m_state.SourceUrl, &Pacing::processPendingEvents);
    if (!type.isEmpty()) {
        m_state.TypeFound = 1;
        m_state.ImageExt = type;
    } else {
        m_state.ImageExt = QStringLiteral("ERR");
    }

    m_logs.SetStatus(QStringLiteral("Requesting image: ") + m_state.SourceTitle, StatusColour::Lime);
    m_state.LocalFile = localFileFor(m_state.DataFolder, m_state.ImageExt);
    m_logs.AddActivityLine(QStringLiteral("OutPut-File: ") + m_state.LocalFile);
    m_logs.AddActivityLine(QStringLiteral("Requesting-Full-Source: ") + m_state.SourceLine);
    m_logs.AddActivityLine(QStringLiteral("Requesting-Description-Source: ") + m_state.SourceTitle);
    m_logs.AddActivityLine(QStringLiteral("Requesting-URL-Source: ") + m_state.SourceUrl);
}

void RefreshCycle::deliver()
{
    if (!m_wallpaper.SetDesktopWallpaper()) {
        endCycle();
        return;
    }
    if (m_settings.displayinfloatingwindow == switchedOn && !m_viewer.showPicture()) {
        endCycle();
        return;
    }
    if (m_archive.archiveFolderExists() && m_settings.Picturearchive == switchedOn) {
        m_logs.SetArchiveStatus(QStringLiteral("Pictures are being archived to: ") + m_settings.ArchivePath);
        m_archive.archiveCopy();
    } else {
        m_logs.SetArchiveStatus(QString());
    }
    m_logs.SetStatus(QStringLiteral("Successful processing of image: ") + m_state.SourceTitle,
                     StatusColour::Lime);
    endCycle();
}

void RefreshCycle::endCycle()
{
    m_state.Busy = 0;
    m_state.Done = 0;
    if (!isTerminating()) {
        m_timer.setEnabled(true);
    }
}

void RefreshCycle::failCycle()
{
    m_state.Busy = 0;
    m_state.Done = 0;
    m_logs.SetStatus(QStringLiteral("Error requesting image: ") + m_state.SourceTitle, StatusColour::Red);
    if (!isTerminating()) {
        m_timer.setEnabled(true);
    }
}
