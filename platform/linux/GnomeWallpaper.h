#pragma once

#include "platform/DesktopService.h"
#include "platform/linux/DesktopCommand.h"
#include "platform/linux/WallpaperCopies.h"

#include <optional>
#include <QString>

// Where a GSettings desktop keeps its wallpaper. GNOME, Unity, Budgie and Pantheon share GNOME's schema;
// Cinnamon and MATE have their own.
struct GSettingsWallpaperKeys
{
    QString schema;
    QString pictureKey;
    bool pictureIsUri = true; // false: a plain file path (MATE)
    QString darkPictureKey;   // empty when the desktop has no separate dark-style picture
    QString optionsKey;

    static GSettingsWallpaperKeys gnome();
    static GSettingsWallpaperKeys cinnamon();
    static GSettingsWallpaperKeys mate();
};

// The text form of a GVariant string that gsettings parses back to exactly this text.
QString gvariantStringLiteral(const QString& text);

// The string that `gsettings get` printed for a string key; empty when the output is not a string.
std::optional<QString> parseGVariantString(const QString& printed);

// Sets the wallpaper through gsettings. The settings are read back after writing, because without a
// session bus gsettings reports success and keeps nothing.
class GnomeWallpaper final : public DesktopService
{
public:
    GnomeWallpaper(GSettingsWallpaperKeys keys, WallpaperCopies copies,
                   DesktopCommand gsettings = DesktopCommand(QStringLiteral("gsettings")));

    void setWallpaper(const QString& path) override;
    void setWallpaperOptions(const WallpaperOptions& options) override;
    void applyChanges() override;

private:
    void write(const QString& key, const QString& value) const;
    void writePicture(const QString& picturePath) const;

    GSettingsWallpaperKeys m_keys;
    WallpaperCopies m_copies;
    DesktopCommand m_gsettings;
    std::optional<QString> m_wallpaper;
    std::optional<WallpaperOptions> m_options;
};
