#include "cycle/WallpaperStep.h"

#include "config/SafeFileWrite.h"
#include "cycle/CyclePicture.h"
#include "picture/PictureAge.h"

#include <QBuffer>
#include <QImageWriter>
#include <stdexcept>

WallpaperStep::WallpaperStep(DesktopServiceFactory& desktop, CycleState& state, const Settings& settings,
                             Logs& logs)
    : m_desktop(desktop), m_state(state), m_settings(settings), m_logs(logs)
{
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

QImage WallpaperStep::withAge(const QImage& picture) const
{
    const FetchedPicture& shown = m_state.shownPicture;
    return PictureAge::labelled(picture, PictureAge::labelText(shown.sourceTitle, shown.time),
                                PictureAge::labelFont());
}

QString WallpaperStep::writeLabelledFile(const QImage& picture) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Written on the UI thread each cycle and read once by the desktop: speed matters more than size.
    writer.setCompression(1);
    if (!writer.write(withAge(picture))) {
        throw std::runtime_error(QStringLiteral("Cannot make the picture with its age: %1")
                                     .arg(writer.errorString())
                                     .toStdString());
    }
    const QString path = m_state.dataFolder + labelledFileName;
    writeFileAtomically(path, bytes, [&path](const QString& reason) {
        return QStringLiteral("Unable to write to %1: %2").arg(path, reason);
    });
    return path;
}

WallpaperStep::Result WallpaperStep::setDesktopWallpaper(const CyclePicture* picture)
{
    if (!m_service) {
        return Result::Done;
    }
    try {
        if (needsPicture() && !picture->pictures.ok()) {
            throw std::runtime_error(QStringLiteral("Cannot read the picture %1: %2")
                                         .arg(m_state.localFile, picture->pictures.error)
                                         .toStdString());
        }
        if (m_paintedLayout) {
            m_service->setWallpaperPicture(m_showPictureAge ? withAge(picture->pictures.wallpaper)
                                                            : picture->pictures.wallpaper);
        } else if (m_showPictureAge) {
            m_service->setWallpaper(writeLabelledFile(picture->pictures.image));
        } else {
            m_service->setWallpaper(m_state.localFile);
        }
        m_service->setWallpaperOptions(m_options);
        m_service->applyChanges();
        m_service.reset();
    } catch (const std::exception& error) {
        return reportFailure(error);
    }
    return Result::Done;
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
    std::unique_ptr<DesktopService> service = m_desktop.create();
    service->setWallpaper(QString());
    service->applyChanges();
}
