#pragma once

#include "platform/DesktopService.h"

#include <optional>
#include <QList>
#include <QString>

// The wallpaper through SystemParametersInfoW(SPI_SETDESKWALLPAPER), with the style in the user's
// "Control Panel\Desktop" key, which Windows reads when the wallpaper is set. Windows shows BMP and
// JPEG files in every version; a picture of another type is handed over as a BMP copy. Where the
// system offers a wallpaper for each monitor (Windows 8 and later), each monitor takes its own.
class WindowsWallpaper final : public DesktopService
{
public:
    // convertedFolder: where the BMP copies go (created when needed); eachMonitorOffered: whether the
    // system offers each monitor its own wallpaper.
    WindowsWallpaper(QString convertedFolder, bool eachMonitorOffered);

    void setWallpaper(const QString& path) override;
    bool takesEachMonitor() override { return m_eachMonitorOffered; }
    void setMonitorWallpapers(const QList<MonitorWallpaper>& wallpapers) override;
    void setWallpaperOptions(const WallpaperOptions& options) override;
    void applyChanges() override;

    // The file Windows is handed for the picture: the picture itself, or its BMP copy. Throws
    // std::runtime_error when the picture cannot be read or the copy written.
    static QString fileWindowsShows(const QString& picturePath, const QString& convertedFolder,
                                    const QString& copyName = QStringLiteral("wallpaper.bmp"));

private:
    QString m_convertedFolder;
    bool m_eachMonitorOffered = false;
    QString m_path;
    QList<MonitorWallpaper> m_monitorWallpapers;
    WallpaperOptions m_options;
};

class WindowsWallpaperFactory final : public DesktopServiceFactory
{
public:
    // convertedFolder empty: the program's folder in the user's local application data.
    explicit WindowsWallpaperFactory(QString convertedFolder = QString());

    std::unique_ptr<DesktopService> create() override;

private:
    QString m_convertedFolder;
    // Asked of the system once, at the first wallpaper.
    std::optional<bool> m_eachMonitorOffered;
};
