#pragma once

#include "platform/DesktopService.h"
#include "platform/linux/DesktopCommand.h"
#include "platform/linux/WallpaperCopies.h"

#include <optional>
#include <QString>

// Sets the wallpaper of XFCE through xfconf: xfdesktop keeps one picture and one style per monitor and
// workspace, and every one of them is set.
class XfceWallpaper final : public DesktopService
{
public:
    static constexpr int imageStyleCentred = 1;
    static constexpr int imageStyleStretched = 3;

    XfceWallpaper(WallpaperCopies copies,
                  DesktopCommand xfconfQuery = DesktopCommand(QStringLiteral("xfconf-query")));

    void setWallpaper(const QString& path) override;
    void setWallpaperOptions(const WallpaperOptions& options) override;
    void applyChanges() override;

private:
    void setEvery(const QStringList& properties, const QString& ending, const QString& value) const;

    WallpaperCopies m_copies;
    DesktopCommand m_xfconfQuery;
    std::optional<QString> m_wallpaper;
    std::optional<WallpaperOptions> m_options;
};
