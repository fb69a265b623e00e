/*
 * Drives the shell's IDesktopWallpaper COM object, holding a COM apartment for each call. apply
 * sets one position for all monitors, then walks the monitors Windows lists and gives each the
 * first wallpaper whose top left corner equals that monitor's, calling fileShown only for a match.
 * Each refusal becomes a std::runtime_error through check.
 */
#include "platform/windows/MonitorWallpapers.h"

#include "platform/windows/ComApartment.h"
#include "platform/windows/WindowsErrorText.h"

#include <memory>
#include <QDir>
#include <shobjidl.h>
#include <stdexcept>
#include <windows.h>

namespace {

struct ComRelease
{
    // Deleters, so the COM object is released and the shell's path string freed on every way out,
    // a throw included.
    void operator()(IUnknown* object) const { object->Release(); }
};

struct TaskMemoryFree
{
    void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

using ShellWallpaper = std::unique_ptr<IDesktopWallpaper, ComRelease>;

ShellWallpaper createDesktopWallpaper(HRESULT& result)
{
    IDesktopWallpaper* created = nullptr;
    result = CoCreateInstance(CLSID_DesktopWallpaper, nullptr, CLSCTX_ALL, IID_IDesktopWallpaper,
                              reinterpret_cast<void**>(&created));
    // On failure the pointer is null; apply never uses it then, because check throws first.
    return ShellWallpaper(SUCCEEDED(result) ? created : nullptr);
}

// failure: what Windows did not do; its reason follows.
void check(HRESULT result, const QString& failure)
{
    if (FAILED(result)) {
        // The HRESULT is passed on as the error code for the system to put into words.
        throw std::runtime_error(
            (failure + QStringLiteral(": ") + windowsErrorText(static_cast<unsigned long>(result)))
                .toStdString());
    }
}

} // namespace

namespace MonitorWallpapers {

bool offered()
{
    // The apartment is made before CoCreateInstance and, declared first, outlives the object made
    // under it.
    const ComApartment apartment;
    HRESULT result = S_OK;
    return createDesktopWallpaper(result) != nullptr;
}

void apply(const QList<MonitorWallpaper>& wallpapers, WallpaperStyle style,
           const std::function<QString(const QString& picture, int number)>& fileShown)
{
    const ComApartment apartment;
    HRESULT result = S_OK;
    const ShellWallpaper desktop = createDesktopWallpaper(result);
    check(result, QStringLiteral("Windows offers no wallpaper for each monitor"));

    // One position holds for every monitor; each monitor's picture is stretched to that monitor's
    // own shape.
    check(desktop->SetPosition(style == WallpaperStyle::Stretch ? DWPOS_STRETCH : DWPOS_CENTER),
          QStringLiteral("Windows did not take the wallpaper's position"));
    UINT count = 0;
    check(desktop->GetMonitorDevicePathCount(&count), QStringLiteral("Windows did not tell its monitors"));
    // A monitor whose path cannot be read is skipped instead of failing the whole call.
    for (UINT index = 0; index < count; ++index) {
        wchar_t* path = nullptr;
        if (FAILED(desktop->GetMonitorDevicePathAt(index, &path)) || path == nullptr) {
            continue;
        }
        const std::unique_ptr<wchar_t, TaskMemoryFree> monitorPath(path);
        RECT area{};
        // A monitor that is known but not shown answers S_FALSE.
        if (desktop->GetMonitorRECT(monitorPath.get(), &area) != S_OK) {
            continue;
        }
        // A monitor with no matching wallpaper, or whose match has an empty file, keeps its
        // picture; number + 1 numbers the first entry 1.
        for (qsizetype number = 0; number < wallpapers.size(); ++number) {
            const MonitorWallpaper& wallpaper = wallpapers.at(number);
            if (wallpaper.monitor.geometry.topLeft() != QPoint(area.left, area.top) ||
                wallpaper.file.isEmpty()) {
                continue;
            }
            const std::wstring file =
                QDir::toNativeSeparators(fileShown(wallpaper.file, static_cast<int>(number) + 1))
                    .toStdWString();
            check(desktop->SetWallpaper(monitorPath.get(), file.c_str()),
                  QStringLiteral("Windows did not take the wallpaper %1").arg(QString::fromStdWString(file)));
            break;
        }
    }
}

} // namespace MonitorWallpapers
