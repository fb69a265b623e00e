#include "WallpaperStep.h"

#include "Pacing.h"

#include <memory>

WallpaperStep::WallpaperStep(DesktopServiceFactory& desktop, CycleState& state, const Settings& settings,
                             Logs& logs)
    : m_desktop(desktop), m_state(state), m_settings(settings), m_logs(logs)
{
}

bool WallpaperStep::SetDesktopWallpaper()
{
    std::unique_ptr<DesktopService> service;
    try {
        service = m_desktop.create();

        WallpaperOptions options;
        options.dwSize = 8;
        options.dwStyle =
            m_settings.Imageexpand == QLatin1String("1") ? WallpaperStyle::Stretch : WallpaperStyle::Center;

        if (m_settings.displayondesktop == QLatin1String("1")) {
            service->SetWallpaper(m_state.LocalFile);
            service->SetWallpaperOptions(options);
            service->ApplyChanges(ApplyFlags::All);
            service.reset();
            Pacing::processPendingEvents();
        }
    } catch (const std::exception& error) {
        m_logs.AddErrorLine(timeStamp() + QString::fromUtf8(error.what()) + QLatin1Char('[') +
                            m_state.ResultText + QStringLiteral("] Error setting desktop image."));
        m_logs.SetStatus(QStringLiteral("Error setting desktop image: ") + m_state.SourceTitle,
                         StatusColour::Red);
        service.reset();
        return false;
    }
    return true;
}

void WallpaperStep::ClearDesktopWallpaper()
{
    std::unique_ptr<DesktopService> service = m_desktop.create();
    service->SetWallpaper(QString());
    service->ApplyChanges(ApplyFlags::All);
    Pacing::processPendingEvents();
    service.reset();
}
