#pragma once

#include "platform/DesktopService.h"
#include "platform/linux/DesktopCommand.h"
#include "platform/linux/WallpaperCopies.h"

#include <optional>
#include <QList>
#include <QPoint>
#include <QString>

// A JavaScript string literal (JSON escaping plus the two line separators JavaScript ends lines at),
// so that no path can end the string and become part of the script.
QString javaScriptStringLiteral(const QString& text);

// The Plasma desktop script that gives every desktop the image wallpaper with this picture and fill
// mode; either part is left out when not given.
QString plasmaWallpaperScript(const std::optional<QString>& imageUrl, std::optional<int> fillMode);

// One monitor's picture for Plasma: the desktops on the screen at this top-left corner show it.
struct PlasmaScreenWallpaper
{
    QPoint topLeft;
    QString imageUrl;
    int fillMode = 0;
};

// The Plasma desktop script that gives every desktop on each of these screens the image wallpaper with
// that screen's picture and fill mode. Plasma's scripts know a screen by its number only, so it is
// recognised by its top-left corner: every Qt program keeps that in the X server's own pixels, but not
// the size, which plasmashell on X11 leaves unscaled while the session's scale factors scale ours (and a
// fractional factor rounds). Desktops on other screens are left as they are.
QString plasmaScreenWallpapersScript(const QList<PlasmaScreenWallpaper>& screens);

// The Plasma desktop script that takes the picture away from every desktop. Plasma's image wallpaper
// shows a default picture of its own when it is given none, so each desktop gets Plasma's plain colour
// wallpaper instead, in the colour its user chose for it.
QString plasmaPlainColourScript();

// Sets the wallpaper of KDE Plasma through plasmashell's script interface on the session bus.
class KdeWallpaper final : public DesktopService
{
public:
    enum class Client
    {
        Qdbus,   // qdbus6 / qdbus: service, path, method, argument
        DbusSend // dbus-send with typed arguments
    };

    static constexpr int fillModeStretch = 0;
    static constexpr int fillModeCentre = 6;

    KdeWallpaper(WallpaperCopies copies, DesktopCommand client, Client clientKind);

    void setWallpaper(const QString& path) override;
    void setWallpaperOptions(const WallpaperOptions& options) override;
    void applyChanges() override;

    bool takesEachMonitor() override { return true; }
    void setMonitorWallpapers(const QList<MonitorWallpaper>& wallpapers) override;

private:
    std::optional<int> fillMode() const;
    void applyMonitorWallpapers() const;
    void evaluate(const QString& script) const;

    WallpaperCopies m_copies;
    DesktopCommand m_client;
    Client m_clientKind;
    std::optional<QString> m_wallpaper;
    std::optional<WallpaperOptions> m_options;
    std::optional<QList<MonitorWallpaper>> m_monitorWallpapers;
};
