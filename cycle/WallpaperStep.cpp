#include "cycle/WallpaperStep.h"

#include "cycle/CyclePicture.h"
#include "pacing/Pacing.h"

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
    // Where no wallpaper service is reachable, the viewer and the archive must still work: the
    // desktop is reached only when the picture is to go there.
    if (m_settings.displayOnDesktop != OutputSwitch::On) {
        return Result::Done;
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

WallpaperStep::Result WallpaperStep::setDesktopWallpaper(const CyclePicture* picture)
{
    if (!m_service) {
        return Result::Done;
    }
    try {
        if (m_paintedLayout) {
            if (!picture->pictures.ok()) {
                throw std::runtime_error(QStringLiteral("Cannot read the picture %1: %2")
                                             .arg(m_state.localFile, picture->pictures.error)
                                             .toStdString());
            }
            m_service->setWallpaperPicture(picture->pictures.wallpaper);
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
    m_logs.addErrorLine(timeStamp() + QString::fromUtf8(error.what()) + QLatin1Char('[') +
                        m_state.resultText + QStringLiteral("] Error setting desktop image."));
    // A desktop without a wallpaper service stays without one: the user is told so plainly rather
    // than left to guess at a failure that repeats every cycle, and the viewer and the archive go
    // on as they do with the desktop switched off.
    const bool noService = dynamic_cast<const DesktopUnavailable*>(&error) != nullptr;
    m_logs.setStatus((noService ? QStringLiteral("No wallpaper service for this desktop: ")
                                : QStringLiteral("Error setting desktop image: ")) +
                         m_state.sourceTitle,
                     StatusColour::Red);
    m_service.reset();
    return noService ? Result::NoService : Result::Failed;
}

void WallpaperStep::clearDesktopWallpaper()
{
    std::unique_ptr<DesktopService> service = m_desktop.create();
    service->setWallpaper(QString());
    service->applyChanges();
    Pacing::processPendingEvents();
    service.reset();
}
