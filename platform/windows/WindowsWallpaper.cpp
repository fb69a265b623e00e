/*
 * Sets the Windows wallpaper. The setters only store the path, the monitor list and the options,
 * and applyChanges acts on them. With a monitor list, applyChanges hands every picture to
 * MonitorWallpapers. Otherwise it writes the style to the user's Desktop registry key and then
 * passes one file to SystemParametersInfoW. A picture that is not BMP or JPEG is decoded and saved
 * as a BMP copy in the converted folder first. Every failure surfaces as std::runtime_error.
 */
#include "platform/windows/WindowsWallpaper.h"

#include "picture/PictureLoader.h"
#include "platform/windows/MonitorWallpapers.h"
#include "platform/windows/WindowsErrorText.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <stdexcept>
#include <windows.h>

namespace {

std::runtime_error failure(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

// Windows reads WallpaperStyle together with TileWallpaper "0": "2" stretches, "0" centres, and "22"
// spans one picture across all monitors as the desktop lays them out.
QString registryStyle(WallpaperStyle style)
{
    // Center, and any value outside the listed cases, falls through to "0".
    switch (style) {
    case WallpaperStyle::Stretch:
        return QStringLiteral("2");
    case WallpaperStyle::Span:
        return QStringLiteral("22");
    case WallpaperStyle::Center:
        break;
    }
    return QStringLiteral("0");
}

} // namespace

WindowsWallpaper::WindowsWallpaper(QString convertedFolder, bool eachMonitorOffered)
    : m_convertedFolder(std::move(convertedFolder)), m_eachMonitorOffered(eachMonitorOffered)
{
}

void WindowsWallpaper::setWallpaper(const QString& path)
{
    m_path = path;
}

void WindowsWallpaper::setMonitorWallpapers(const QList<MonitorWallpaper>& wallpapers)
{
    // The list is stored whatever the base class does with it, so a non-empty list always sends
    // applyChanges down the monitor path.
    if (!m_eachMonitorOffered) {
        DesktopService::setMonitorWallpapers(wallpapers);
    }
    m_monitorWallpapers = wallpapers;
}

void WindowsWallpaper::setWallpaperOptions(const WallpaperOptions& options)
{
    m_options = options;
}

QString WindowsWallpaper::fileWindowsShows(const QString& picturePath, const QString& convertedFolder,
                                           const QString& copyName)
{
    // The suffix is lowered, so "photo.JPG" is handed over as it is, while "photo.png" is decoded
    // and copied.
    const QString type = QFileInfo(picturePath).suffix().toLower();
    if (type == QLatin1String("bmp") || type == QLatin1String("jpg") || type == QLatin1String("jpeg")) {
        return picturePath;
    }
    const LoadedPicture picture = PictureLoader::loadStill(picturePath);
    if (!picture.ok()) {
        throw failure(QStringLiteral("Cannot read the picture %1: %2").arg(picturePath, picture.error));
    }
    if (!QDir().mkpath(convertedFolder)) {
        throw failure(QStringLiteral("Cannot create the folder %1").arg(convertedFolder));
    }
    // One name for every copy of a monitor's picture: Windows reads the file when it is set, and
    // keeps its own copy.
    const QString copy = QDir(convertedFolder).filePath(copyName);
    // RGB32 carries no alpha, so a transparent PNG is saved with its transparent parts filled by
    // whatever colour the pixels hold.
    if (!picture.image.convertToFormat(QImage::Format_RGB32).save(copy, "BMP")) {
        throw failure(QStringLiteral("Cannot write the wallpaper copy %1").arg(copy));
    }
    return copy;
}

void WindowsWallpaper::applyChanges()
{
    // A non-empty monitor list takes precedence over the single path, and the registry style is
    // not written on this path.
    if (!m_monitorWallpapers.isEmpty()) {
        MonitorWallpapers::apply(m_monitorWallpapers, m_options.style,
                                 [this](const QString& picture, int number) {
                                     // Each number gets its own copy name, for example
                                     // wallpaper.2.bmp. This keeps one monitor's copy from
                                     // overwriting another's before Windows reads it.
                                     return fileWindowsShows(picture, m_convertedFolder,
                                                             QStringLiteral("wallpaper.%1.bmp").arg(number));
                                 });
        return;
    }
    // Windows reads the style when the wallpaper is set, so it goes first.
    QSettings desktopKey(QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop"),
                         QSettings::NativeFormat);
    desktopKey.setValue(QStringLiteral("WallpaperStyle"), registryStyle(m_options.style));
    desktopKey.setValue(QStringLiteral("TileWallpaper"), QStringLiteral("0"));
    // sync writes the values now, so the status check below reflects the registry write before the
    // wallpaper is set.
    desktopKey.sync();
    if (desktopKey.status() != QSettings::NoError) {
        throw failure(
            QStringLiteral("Cannot write the wallpaper style to HKEY_CURRENT_USER\\Control Panel\\Desktop"));
    }

    // The empty path takes the wallpaper away.
    const QString shown =
        m_path.isEmpty() ? QString() : QDir::toNativeSeparators(fileWindowsShows(m_path, m_convertedFolder));
    // SystemParametersInfoW takes a non-const pointer, hence the mutable wstring. An empty QString
    // gives an empty, null-terminated buffer.
    std::wstring file = shown.toStdWString();
    // SPIF_UPDATEINIFILE keeps the choice in the user profile, and SPIF_SENDCHANGE broadcasts the
    // change to top-level windows.
    if (!SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, file.data(), SPIF_UPDATEINIFILE | SPIF_SENDCHANGE)) {
        throw failure(QStringLiteral("Windows did not take the wallpaper %1: %2")
                          .arg(shown, windowsErrorText(GetLastError())));
    }
}

// An empty argument resolves to a fixed subfolder of Qt's writable generic data location.
WindowsWallpaperFactory::WindowsWallpaperFactory(QString convertedFolder)
    : m_convertedFolder(convertedFolder.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                  QStringLiteral("/Tavelin")
                            : std::move(convertedFolder))
{
}

std::unique_ptr<DesktopService> WindowsWallpaperFactory::create()
{
    // The optional is filled only while it is unset, so the first create() decides for every later
    // wallpaper object.
    if (!m_eachMonitorOffered) {
        m_eachMonitorOffered = MonitorWallpapers::offered();
    }
    return std::make_unique<WindowsWallpaper>(m_convertedFolder, *m_eachMonitorOffered);
}
