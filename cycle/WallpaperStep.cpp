#include "cycle/WallpaperStep.h"

#include "config/SafeFileWrite.h"
#include "cycle/CyclePicture.h"
#include "picture/PictureAge.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPromise>
#include <QThreadPool>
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

    // The service is let go here too, so that its connection ends on this thread before the cycle
    // goes on. Returns the failure, or null.
    std::exception_ptr run();

private:
    void setWallpaper();
    QImage withAge(const QImage& screenPicture) const;
    // Throws std::runtime_error when the file cannot be written; returns its path.
    QString writeLabelledFile(const QImage& picture) const;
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
    if (needsPicture && !picture->pictures.ok()) {
        throw std::runtime_error(QStringLiteral("Cannot read the picture %1: %2")
                                     .arg(localFile, picture->pictures.error)
                                     .toStdString());
    }
    if (paintsScreen) {
        service->setWallpaperPicture(showAge ? withAge(picture->pictures.wallpaper)
                                             : picture->pictures.wallpaper);
    } else if (showAge) {
        service->setWallpaper(writeLabelledFile(picture->pictures.image));
    } else {
        service->setWallpaper(localFile);
    }
    service->setWallpaperOptions(options);
    service->applyChanges();
}

QImage HandOver::withAge(const QImage& screenPicture) const
{
    return PictureAge::labelled(screenPicture, ageLabel, PictureAge::labelFont());
}

QString HandOver::writeLabelledFile(const QImage& picture) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Written each cycle and read once by the desktop: speed matters more than size.
    writer.setCompression(1);
    if (!writer.write(withAge(picture))) {
        throw std::runtime_error(QStringLiteral("Cannot make the picture with its age: %1")
                                     .arg(writer.errorString())
                                     .toStdString());
    }
    writeFileAtomically(labelledFile, bytes, [this](const QString& reason) {
        return QStringLiteral("Unable to write to %1: %2").arg(labelledFile, reason);
    });
    return labelledFile;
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
    m_showPictureAge = m_settings.showPictureAge;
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
    return m_paintedLayout || (m_service && m_showPictureAge);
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

    auto promise = std::make_shared<QPromise<std::exception_ptr>>();
    m_handOver = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, handOver] {
        promise->addResult(handOver->run());
        promise->finish();
    });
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
