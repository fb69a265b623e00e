#include "cycle/WallpaperStep.h"

#include "config/SafeFileWrite.h"
#include "cycle/CyclePicture.h"
#include "cycle/RunOnWorker.h"
#include "picture/PictureAge.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <stdexcept>

namespace {

// What the worker thread needs to hand the desktop its picture, taken from the cycle beforehand so
// that it reads nothing the UI thread may change meanwhile.
class HandOver
{
public:
    std::unique_ptr<DesktopService> service;
    std::shared_ptr<const CyclePicture> picture;
    WallpaperOptions options;
    bool paintsScreen = false;
    bool needsPicture = false;
    QString localFile;
    bool showAge = false;
    QString ageLabel;
    QString labelledFile;
    // Each monitor its own picture: handed over one by one, or composed into the picture read for
    // the whole desktop (picture->desktop), going out as desktopFile where the service paints none.
    bool eachMonitor = false;
    QList<MonitorWallpaper> monitorWallpapers;
    bool composed = false;
    QString desktopFile;

    // The service is let go here too, so that its connection ends on this thread before the cycle
    // goes on. Returns the failure, or null.
    std::exception_ptr run();

private:
    void setWallpaper();
    void setMonitorsWallpaper();
    QImage withAge(const QImage& screenPicture) const;
    // Throws std::runtime_error(failure with the reason) when the file cannot be written.
    static void writePictureFile(const QImage& picture, const QString& path, const QString& failure);
};

std::exception_ptr HandOver::run()
{
    std::exception_ptr failure;
    try {
        setWallpaper();
    } catch (...) {
        failure = std::current_exception();
    }
    service.reset();
    return failure;
}

void HandOver::setWallpaper()
{
    if (eachMonitor) {
        setMonitorsWallpaper();
        return;
    }
    if (needsPicture && !picture->pictures.ok()) {
        throw std::runtime_error(QStringLiteral("Cannot read the picture %1: %2")
                                     .arg(localFile, picture->pictures.error)
                                     .toStdString());
    }
    if (paintsScreen) {
        service->setWallpaperPicture(showAge ? withAge(picture->pictures.wallpaper)
                                             : picture->pictures.wallpaper);
    } else if (showAge) {
        writePictureFile(withAge(picture->pictures.image), labelledFile,
                         QStringLiteral("Cannot make the picture with its age: %1"));
        service->setWallpaper(labelledFile);
    } else {
        service->setWallpaper(localFile);
    }
    service->setWallpaperOptions(options);
    service->applyChanges();
}

void HandOver::setMonitorsWallpaper()
{
    if (!composed) {
        service->setMonitorWallpapers(monitorWallpapers);
        service->setWallpaperOptions(options);
        service->applyChanges();
        return;
    }
    if (!picture->desktop.ok()) {
        throw std::runtime_error(QStringLiteral("Cannot compose the monitors' pictures: %1")
                                     .arg(picture->desktop.error)
                                     .toStdString());
    }
    if (paintsScreen) {
        service->setWallpaperPicture(picture->desktop.image);
    } else {
        writePictureFile(picture->desktop.image, desktopFile,
                         QStringLiteral("Cannot make the monitors' picture: %1"));
        service->setWallpaper(desktopFile);
    }
    service->setWallpaperOptions({WallpaperStyle::Span});
    service->applyChanges();
}

QImage HandOver::withAge(const QImage& screenPicture) const
{
    return PictureAge::labelled(screenPicture, ageLabel, PictureAge::labelFont());
}

void HandOver::writePictureFile(const QImage& picture, const QString& path, const QString& failure)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Written each cycle and read once by the desktop: speed matters more than size.
    writer.setCompression(1);
    if (!writer.write(picture)) {
        throw std::runtime_error(failure.arg(writer.errorString()).toStdString());
    }
    writeFileAtomically(path, bytes, [&path](const QString& reason) {
        return QStringLiteral("Unable to write to %1: %2").arg(path, reason);
    });
}

} // namespace

WallpaperStep::WallpaperStep(DesktopServiceFactory& desktop, CycleState& state, const Settings& settings,
                             Logs& logs)
    : m_desktop(desktop), m_state(state), m_settings(settings), m_logs(logs)
{
}

WallpaperStep::~WallpaperStep()
{
    m_handOver.waitForFinished();
}

WallpaperStep::Result WallpaperStep::reachDesktop()
{
    m_service.reset();
    m_paintedLayout.reset();
    m_composition.reset();
    m_eachMonitor = m_state.cycleMonitor >= 0;
    // A label tells one picture's source; the monitors show several.
    m_showPictureAge = m_settings.showPictureAge && !m_eachMonitor;
    // Where no wallpaper service is reachable, the viewer and the archive must still work: the
    // desktop is reached only when the picture is to go there.
    if (m_settings.displayOnDesktop != OutputSwitch::On) {
        return Result::Done;
    }
    // The session keeps its desktop while the program runs: a line every cycle would tell nothing new.
    if (const QString noService = m_desktop.whyNoWallpaperService(); !noService.isEmpty()) {
        if (!m_noServiceReported) {
            m_logs.addErrorLine(timeStamp() + noService);
            m_noServiceReported = true;
        }
        return Result::NoService;
    }
    try {
        m_service = m_desktop.create();

        WallpaperOptions options;
        options.style = m_settings.fullScreenOnDesktop ? WallpaperStyle::Stretch : WallpaperStyle::Center;
        m_options = options;

        if (m_eachMonitor) {
            if (!m_service->takesEachMonitor()) {
                composeForMonitors();
            }
            return Result::Done;
        }
        const QSize screen = m_service->paintedScreenSize();
        if (screen.isValid()) {
            m_paintedLayout =
                PictureLoader::WallpaperLayout{screen, options.style, m_service->paintedMonitors()};
        }
    } catch (const std::exception& error) {
        return reportFailure(error);
    }
    return Result::Done;
}

std::optional<PictureLoader::WallpaperLayout> WallpaperStep::paintedLayout() const
{
    return m_paintedLayout;
}

bool WallpaperStep::needsPicture() const
{
    return m_paintedLayout || m_composition || (m_service && m_showPictureAge);
}

std::optional<PictureLoader::DesktopComposition> WallpaperStep::desktopComposition() const
{
    return m_composition;
}

QList<MonitorWallpaper> WallpaperStep::monitorWallpapers() const
{
    const QDir folder(m_state.dataFolder);
    QList<QString> files;
    QString firstFile;
    for (qsizetype index = 0; index < m_state.connectedMonitors; ++index) {
        const QStringList found = folder.entryList(
            {QFileInfo(monitorPictureFor(m_state.dataFolder, index + 1, QStringLiteral("*"))).fileName()},
            QDir::Files);
        const bool own = !m_state.monitors.at(index).sources.isEmpty() && !found.isEmpty();
        files.append(own ? folder.filePath(found.constFirst()) : QString());
        if (own && firstFile.isEmpty()) {
            firstFile = files.constLast();
        }
    }
    QList<MonitorWallpaper> wallpapers;
    for (qsizetype index = 0; index < m_state.connectedMonitors; ++index) {
        const QString& file = files.at(index);
        wallpapers.append(
            {m_state.monitors.at(index).monitor, file.isEmpty() ? firstFile : file, m_options.style});
    }
    return wallpapers;
}

void WallpaperStep::composeForMonitors()
{
    const QList<MonitorWallpaper> wallpapers = monitorWallpapers();
    QRect desktop;
    for (const MonitorWallpaper& wallpaper : wallpapers) {
        desktop |= wallpaper.monitor.geometry;
    }
    // A service that paints the screen lays the monitors out on it as the window system does; a
    // picture file spans from the desktop's top left corner.
    const QSize painted = m_service->paintedScreenSize();
    const QPoint origin = painted.isValid() ? QPoint(0, 0) : desktop.topLeft();
    PictureLoader::DesktopComposition composition{painted.isValid() ? painted : desktop.size(),
                                                  m_options.style};
    for (const MonitorWallpaper& wallpaper : wallpapers) {
        composition.parts.append({wallpaper.file, wallpaper.monitor.geometry.translated(-origin)});
    }
    m_composition = composition;
}

QFuture<std::exception_ptr> WallpaperStep::setDesktopWallpaper(std::shared_ptr<const CyclePicture> picture)
{
    if (!m_service) {
        return QtFuture::makeReadyFuture(std::exception_ptr());
    }
    auto handOver = std::make_shared<HandOver>();
    handOver->needsPicture = needsPicture();
    handOver->service = std::move(m_service);
    handOver->picture = std::move(picture);
    handOver->options = m_options;
    handOver->paintsScreen = m_paintedLayout.has_value();
    handOver->localFile = m_state.localFile;
    handOver->showAge = m_showPictureAge;
    if (m_showPictureAge) {
        const FetchedPicture& shown = m_state.shownPicture;
        handOver->ageLabel = PictureAge::labelText(shown.sourceTitle, shown.time);
        handOver->labelledFile = m_state.dataFolder + labelledFileName;
    }
    if (m_eachMonitor) {
        handOver->eachMonitor = true;
        handOver->composed = m_composition.has_value();
        handOver->paintsScreen = handOver->composed && handOver->service->paintedScreenSize().isValid();
        if (!handOver->composed) {
            handOver->monitorWallpapers = monitorWallpapers();
        }
        handOver->desktopFile = m_state.dataFolder + desktopFileName;
    }

    m_handOver = runOnWorker([handOver] { return handOver->run(); });
    return m_handOver;
}

WallpaperStep::Result WallpaperStep::wallpaperSet(const std::exception_ptr& failure)
{
    if (!failure) {
        return Result::Done;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return reportFailure(error);
    }
}

WallpaperStep::Result WallpaperStep::reportFailure(const std::exception& error)
{
    m_logs.addErrorLine(sourceErrorStart(m_state.sourceTitle) +
                        messageAndAnswer(QString::fromUtf8(error.what()), m_state.resultText) +
                        QStringLiteral(" Error setting desktop image."));
    // A desktop whose service cannot be reached (its settings tool is missing, its display is gone)
    // is told so plainly rather than left to guess at, and the viewer and the archive go on as they
    // do with the desktop switched off.
    const bool unreachable = dynamic_cast<const DesktopUnavailable*>(&error) != nullptr;
    m_logs.setStatus((unreachable ? QStringLiteral("No wallpaper service for this desktop: ")
                                  : QStringLiteral("Error setting desktop image: ")) +
                         m_state.sourceTitle,
                     StatusColour::Red);
    m_service.reset();
    return unreachable ? Result::Unreachable : Result::Failed;
}

void WallpaperStep::clearDesktopWallpaper()
{
    m_handOver.waitForFinished();
    std::unique_ptr<DesktopService> service = m_desktop.create();
    service->setWallpaper(QString());
    service->applyChanges();
}
