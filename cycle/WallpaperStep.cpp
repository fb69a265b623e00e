#include "cycle/WallpaperStep.h"

#include "cycle/CyclePicture.h"
#include "pacing/Pacing.h"

#include <memory>
#include <stdexcept>

WallpaperStep::WallpaperStep(DesktopServiceFactory& desktop, CycleState& state, const Settings& settings,
                             Logs& logs)
    : m_desktop(desktop), m_state(state), m_settings(settings), m_logs(logs)
{
}

WallpaperStep::Result WallpaperStep::setDesktopWallpaper()
{
    // Where no wallpaper service is reachable, the viewer and the archive must still work: the
    // desktop is reached only when the picture is to go there.
    if (!isSwitchedOn(m_settings.displayOnDesktop)) {
        return Result::Done;
    }
    std::unique_ptr<DesktopService> service;
    try {
        service = m_desktop.create();

        WallpaperOptions options;
        options.style =
            isSwitchedOn(m_settings.fullScreenOnDesktop) ? WallpaperStyle::Stretch : WallpaperStyle::Center;

        const QSize screen = service->paintedScreenSize();
        if (screen.isValid()) {
            const std::shared_ptr<const CyclePicture> picture =
                readCyclePicture(m_state, PictureLoader::WallpaperLayout{screen, options.style});
            if (!picture->pictures.ok()) {
                throw std::runtime_error(QStringLiteral("Cannot read the picture %1: %2")
                                             .arg(m_state.localFile, picture->pictures.error)
                                             .toStdString());
            }
            service->setWallpaperPicture(picture->pictures.wallpaper);
        } else {
            service->setWallpaper(m_state.localFile);
        }
        service->setWallpaperOptions(options);
        service->applyChanges();
        service.reset();
        Pacing::processPendingEvents();
    } catch (const std::exception& error) {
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
        service.reset();
        return noService ? Result::NoService : Result::Failed;
    }
    return Result::Done;
}

void WallpaperStep::clearDesktopWallpaper()
{
    std::unique_ptr<DesktopService> service = m_desktop.create();
    service->setWallpaper(QString());
    service->applyChanges();
    Pacing::processPendingEvents();
    service.reset();
}
