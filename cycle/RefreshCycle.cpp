#include "cycle/RefreshCycle.h"

#include "config/SourceCatalog.h"
#include "cycle/FileType.h"
#include "cycle/PictureReplacement.h"
#include "cycle/RunOnWorker.h"
#include "cycle/StatusTexts.h"
#include "picture/PictureAge.h"

#include <algorithm>
#include <exception>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

RefreshCycle::RefreshCycle(CycleState& state, Settings& settings, Logs& logs, RefreshTimer& refreshTimer,
                           Downloader& downloader, WallpaperStep& wallpaper, ViewerDisplay& viewer,
                           PictureArchive& archive, QObject* parent)
    : QObject(parent), m_state(state), m_settings(settings), m_logs(logs), m_timer(refreshTimer),
      m_downloader(downloader), m_wallpaper(wallpaper), m_viewer(viewer), m_archive(archive)
{
    connect(&m_timer, &RefreshTimer::timeout, this, &RefreshCycle::runCycle);
    connect(
        &m_downloader, &Downloader::finished, this, [this] { runStep([this] { downloadFinished(); }); },
        Qt::QueuedConnection);
}

void RefreshCycle::setTerminating()
{
    m_terminating = true;
    // The worker may still be running; its result no longer matters and no new cycle may start. A
    // picture being read is let go unseen: the windows that would show it are closing.
    if (m_phase == Phase::Fetching) {
        m_phase = Phase::Idle;
        m_logs.setStatus(StatusTexts::errorRequestingImage + m_state.sourceTitle, StatusColour::Red);
        Q_EMIT cycleFinished();
    } else if (m_phase == Phase::Decoding) {
        endCycle();
    }
}

RefreshCycle::~RefreshCycle()
{
    // A worker's answer is posted to this object; it must not outlive it.
    m_handingOver.waitForFinished();
    m_archiving.waitForFinished();
}

bool RefreshCycle::isTerminating() const
{
    return m_terminating || QCoreApplication::closingDown();
}

template <typename Step> void RefreshCycle::runStep(Step step)
{
    try {
        step();
    } catch (const std::exception& error) {
        // Logged as an uncaught exception would be; without the recovery the cycle would never end
        // and no later tick could do any work.
        m_logs.addErrorLine(timeStamp() + QString::fromUtf8(error.what()));
        failCycle();
    }
}

void RefreshCycle::runCycle()
{
    if (!m_timer.isEnabled()) {
        return;
    }
    if (!m_settings.anyOutputChosen()) {
        m_timer.setEnabled(false);
        m_logs.setStatus(StatusTexts::noOutputChosen, StatusColour::Red);
        return;
    }
    m_timer.setEnabled(false);
    if (m_phase != Phase::Idle) {
        return;
    }
    // An empty catalog leaves nothing to fetch; indexing it would crash, so the cycle stops here
    // until a settings page installs a selection and calls again. Each monitor with a list of its own
    // has something to fetch all the same.
    const bool monitorHasSources =
        m_settings.eachMonitor &&
        std::any_of(m_state.monitors.cbegin(), m_state.monitors.cend(),
                    [](const MonitorSources& monitor) { return !monitor.sources.isEmpty(); });
    if (m_state.selectedSources.isEmpty() && !monitorHasSources) {
        m_logs.setStatus(QStringLiteral("No source selected"), StatusColour::Red);
        return;
    }

    m_phase = Phase::Fetching;
    m_state.typeFound = false;
    // The events already waiting (a click, a repaint) run before the request is made.
    QMetaObject::invokeMethod(
        this, [this] { runStep([this] { startDownload(); }); }, Qt::QueuedConnection);
}

void RefreshCycle::startDownload()
{
    if (m_phase != Phase::Fetching) {
        return;
    }
    if (m_beforeRequest) {
        m_beforeRequest();
    }
    prepareRequest();
    m_requestedSource = m_state.sourceUrl;
    // With the box off every cycle archives a copy as it always has, and so fetches the picture in
    // full: the one local picture file is shared by all sources, so an unchanged picture is at hand
    // only by fetching it, and once fetched it is the picture on show.
    const PictureValidators lastPicture =
        m_settings.archiveOnlyNew ? lastPictures().find(m_requestedSource) : PictureValidators();
    const bool lookForLastPicture = m_state.shownPicture.localFile.isEmpty();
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
                                       .proxyPassword = m_settings.proxyPassword,
                                       .lastPicture = lastPicture,
                                       .lookForLastPicture = lookForLastPicture,
                                       .rememberedPictures = lookForLastPicture && !lastPicture.isEmpty()
                                                                 ? lastPictures().contentHashes()
                                                                 : QList<QByteArray>()});
}

void RefreshCycle::prepareRequest()
{
    m_logs.clearActivityLog();
    m_state.sourceChanged = false;
    m_state.cycleMonitor = m_settings.eachMonitor ? takeMonitorsTurn() : -1;
    if (m_state.cycleMonitor >= 0) {
        MonitorSources& monitor = m_state.monitors[m_state.cycleMonitor];
        if (monitor.nextIndex > monitor.sources.size() - 1) {
            monitor.nextIndex = 0;
        }
        const QString lastLine = m_state.sourceLine;
        m_state.sourceLine = SourceCatalog::trimEntry(monitor.sources.at(monitor.nextIndex));
        monitor.nextIndex = monitor.nextIndex + 1;
        // The viewer shows every monitor's pictures in turn: a new source is one it did not show last.
        m_state.sourceChanged = m_state.sourceLine != lastLine;
    } else {
        if (m_state.nextIndex > m_state.selectedSources.size() - 1) {
            m_state.nextIndex = 0;
        }
        if (m_state.nextIndex != m_state.lastIndex) {
            m_state.sourceChanged = true;
        }
        m_state.sourceLine = SourceCatalog::trimEntry(m_state.selectedSources.at(m_state.nextIndex));
        m_state.lastIndex = m_state.nextIndex;
        m_state.nextIndex = m_state.nextIndex + 1;
    }

    // A line without "~" is all address and no title, as splitting at a tilde that is not there gives.
    const qsizetype separator = m_state.sourceLine.indexOf(QLatin1Char('~'));
    m_state.sourceUrl = SourceCatalog::trimEntry(m_state.sourceLine.mid(separator + 1));
    m_state.sourceTitle = sanitiseTitle(
        separator < 0 ? QString() : SourceCatalog::trimEntry(m_state.sourceLine.left(separator)));

    const QString type = scanFileType(m_state.sourceUrl);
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

qsizetype RefreshCycle::takeMonitorsTurn()
{
    const qsizetype count = m_state.connectedMonitors;
    for (qsizetype step = 0; step < count; ++step) {
        const qsizetype monitor = (m_state.nextMonitor + step) % count;
        if (!m_state.monitors.at(monitor).sources.isEmpty()) {
            m_state.nextMonitor = (monitor + 1) % count;
            return monitor;
        }
    }
    return -1;
}

void RefreshCycle::keepMonitorsPicture()
{
    const qsizetype number = m_state.cycleMonitor + 1;
    const QString kept = monitorPictureFor(m_state.dataFolder, number, m_state.imageType);
    // Replaced in one step: a crash part way leaves the monitor its earlier picture, not a torn one.
    QFile picture(m_state.localFile);
    PictureReplacement copy(kept);
    if (!picture.open(QIODevice::ReadOnly) || !copy.open() ||
        copy.device().write(picture.readAll()) != picture.size() || !copy.commit()) {
        throw std::runtime_error(QStringLiteral("Unable to write to %1").arg(kept).toStdString());
    }
    // One picture a monitor: the one of another type that it showed before goes.
    const QDir folder(m_state.dataFolder);
    for (const QString& earlier : folder.entryList(
             {QFileInfo(monitorPictureFor(m_state.dataFolder, number, QStringLiteral("*"))).fileName()},
             QDir::Files)) {
        if (folder.filePath(earlier) != kept) {
            QFile::remove(folder.filePath(earlier));
        }
    }
}

void RefreshCycle::downloadFinished()
{
    if (m_phase != Phase::Fetching) {
        return;
    }
    const DownloadResult result = m_downloader.result();
    m_state.resultText = result.resultText;
    m_state.sourceUrl = result.sourceUrl;
    m_state.imageType = result.imageType;
    m_state.typeFound = result.typeFound;
    m_state.localFile = result.localFile;

    const DownloadOutcome outcome = m_downloader.outcome();
    const bool newPicture = outcome == DownloadOutcome::Finished && saysOk(result.resultText);
    // The last run's picture, left in the local file, is shown once; the archive holds it already.
    const bool lastRunsPicture = outcome == DownloadOutcome::Unchanged && result.lastPictureAtHand;
    if (outcome == DownloadOutcome::Unchanged && !lastRunsPicture) {
        m_logs.setStatus(StatusTexts::noNewPicture + m_state.sourceTitle, StatusColour::Lime);
        endCycle();
        return;
    }
    if (!newPicture && !lastRunsPicture) {
        failCycle();
        return;
    }
    if (newPicture) {
        rememberPicture(result.picture);
    }
    m_archiveThisPicture = newPicture;
    m_state.shownPicture = {
        m_state.localFile, m_state.sourceTitle, m_state.imageType,
        newPicture ? PictureAge::pictureTime(result.picture.lastModified, QDateTime::currentDateTime())
                   : lastRunsPictureTime()};
    if (m_state.cycleMonitor >= 0) {
        keepMonitorsPicture();
    }
    m_phase = Phase::Decoding;
    readPicture();
}

LastPictures& RefreshCycle::lastPictures()
{
    if (!m_lastPictures) {
        m_lastPictures = LastPictures::read(m_state.dataFolder + LastPictures::fileName);
    }
    return *m_lastPictures;
}

QDateTime RefreshCycle::lastRunsPictureTime()
{
    // The local file was written when the last run fetched the picture.
    return PictureAge::pictureTime(lastPictures().find(m_requestedSource).lastModified,
                                   QFileInfo(m_state.localFile).lastModified());
}

void RefreshCycle::rememberPicture(const PictureValidators& picture)
{
    if (!lastPictures().remember(m_requestedSource, picture)) {
        return;
    }
    // The picture is delivered all the same; only a restart would fetch it once more.
    try {
        m_lastPictures->write(m_state.dataFolder + LastPictures::fileName);
    } catch (const std::exception& failure) {
        m_logs.addErrorLine(timeStamp() + QString::fromUtf8(failure.what()));
    }
}

void RefreshCycle::readPicture()
{
    m_desktop = m_wallpaper.reachDesktop();
    if (m_desktop == WallpaperStep::Result::Failed) {
        endCycle();
        return;
    }
    const std::optional<PictureLoader::WallpaperLayout> layout = m_wallpaper.paintedLayout();
    if (!m_wallpaper.needsPicture() && m_settings.displayInWindow != OutputSwitch::On) {
        m_phase = Phase::Delivering;
        deliver(nullptr);
        return;
    }
    // Read once for the desktop and the viewer; the file is new, so nothing read before serves.
    whenFinished(readCyclePicture(m_state.localFile, layout, m_wallpaper.desktopComposition()), this,
                 [this](const std::shared_ptr<const CyclePicture>& picture) {
                     runStep([this, &picture] {
                         if (m_phase == Phase::Decoding) {
                             m_phase = Phase::Delivering;
                             deliver(picture);
                         }
                     });
                 });
}

void RefreshCycle::deliver(const std::shared_ptr<const CyclePicture>& picture)
{
    if (m_desktop != WallpaperStep::Result::Done) {
        showAndArchive(picture, m_desktop);
        return;
    }
    m_handingOver = m_wallpaper.setDesktopWallpaper(picture);
    whenFinished(m_handingOver, this, [this, picture](const std::exception_ptr& failure) {
        runStep([this, &picture, &failure] {
            const WallpaperStep::Result wallpaper = m_wallpaper.wallpaperSet(failure);
            if (wallpaper == WallpaperStep::Result::Failed) {
                endCycle();
                return;
            }
            showAndArchive(picture, wallpaper);
        });
    });
}

void RefreshCycle::showAndArchive(const std::shared_ptr<const CyclePicture>& picture,
                                  WallpaperStep::Result wallpaper)
{
    // A viewer switched on while the picture was read shows from the next cycle; one closing with the
    // program shows nothing more. The archive still gets its copy.
    const bool showInWindow = picture && m_settings.displayInWindow == OutputSwitch::On && !isTerminating();
    if (showInWindow && !m_viewer.showPicture(*picture, {.sourceLine = m_state.sourceLine,
                                                         .sourceTitle = m_state.sourceTitle,
                                                         .pictureTime = m_state.shownPicture.time,
                                                         .imageType = m_state.imageType,
                                                         .resultText = m_state.resultText,
                                                         .firstShow = m_state.firstShow,
                                                         .sourceChanged = m_state.sourceChanged})) {
        endCycle();
        return;
    }
    if (m_archiveThisPicture && m_archive.archiveFolderExists() &&
        m_settings.archivePictures == OutputSwitch::On) {
        m_logs.setArchiveStatus(StatusTexts::archivingTo + m_settings.archivePath);
        m_archiving = m_archive.archiveCopy();
        whenFinished(m_archiving, this, [this, wallpaper, showInWindow](const PictureArchive::Copy& copy) {
            runStep([this, wallpaper, showInWindow, &copy] {
                if (!copy.ok()) {
                    m_logs.addErrorLine(timeStamp() + copy.error);
                }
                reportDelivery(wallpaper, showInWindow, copy.ok());
            });
        });
        return;
    }
    if (!m_archiveThisPicture) {
        m_logs.addActivityLine(StatusTexts::noNewPicture +
                               QStringLiteral("the last run's picture is shown, not archived"));
    } else {
        m_logs.setArchiveStatus(QString());
    }
    reportDelivery(wallpaper, showInWindow, false);
}

void RefreshCycle::reportDelivery(WallpaperStep::Result wallpaper, bool shownInWindow, bool archived)
{
    // A desktop whose service could not be reached keeps its red status.
    if (wallpaper == WallpaperStep::Result::Done) {
        m_logs.setStatus(QStringLiteral("Successful processing of image: ") + m_state.sourceTitle,
                         StatusColour::Lime);
    } else if (wallpaper == WallpaperStep::Result::NoService) {
        reportWithoutWallpaper(shownInWindow, archived);
    }
    endCycle();
}

void RefreshCycle::reportWithoutWallpaper(bool shownInWindow, bool archived)
{
    const QString& title = m_state.sourceTitle;
    if (!shownInWindow && !archived) {
        m_logs.setStatus(StatusTexts::noWallpaperService + QStringLiteral(": ") + title, StatusColour::Lime);
        m_toldNoWallpaperService = true;
        return;
    }
    QString done = shownInWindow && archived ? StatusTexts::shownAndArchived
                   : shownInWindow           ? StatusTexts::shownInWindow
                                             : StatusTexts::archived;
    // No error: the desktop was never going to take the picture, and the error log says why once.
    if (!m_toldNoWallpaperService) {
        done.prepend(StatusTexts::noWallpaperService + QStringLiteral(". "));
        m_toldNoWallpaperService = true;
    }
    m_logs.setStatus(done + title, StatusColour::Lime);
}

void RefreshCycle::endCycle()
{
    m_phase = Phase::Idle;
    if (!isTerminating()) {
        m_timer.setEnabled(true);
    }
    Q_EMIT cycleFinished();
}

void RefreshCycle::failCycle()
{
    m_phase = Phase::Idle;
    m_logs.setStatus(StatusTexts::errorRequestingImage + m_state.sourceTitle, StatusColour::Red);
    if (!isTerminating()) {
        m_timer.setEnabled(true);
    }
    Q_EMIT cycleFinished();
}
