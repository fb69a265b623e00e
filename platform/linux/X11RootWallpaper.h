#pragma once

#include "platform/DesktopService.h"

#include <memory>
#include <optional>
#include <QImage>
#include <QSize>
#include <QString>

struct _XDisplay;

// Reads a picture for the wallpaper. Throws std::runtime_error when it is unreadable or exceeds
// PictureLimits; a picture that declares its size is refused before it is decoded, so that a huge
// download cannot exhaust memory or hold the program up.
QImage loadWallpaperPicture(const QString& path);

// The picture as the whole screen shows it: stretched over the screen, or centred on black.
QImage composeRootPicture(const QImage& picture, const QSize& screen, unsigned style);

// The wallpaper of any X11 session without a desktop program of its own: the picture becomes the
// root window's background pixmap and is kept by the X server after the program ends. The root pixmap
// atoms are set, so that other programs (terminals, panels with pseudo-transparency) find it.
class X11RootWallpaper final : public DesktopService
{
public:
    // Throws DesktopUnavailable when the X display cannot be opened.
    X11RootWallpaper();
    ~X11RootWallpaper() override;

    void setWallpaper(const QString& path) override;
    void setWallpaperOptions(const WallpaperOptions& options) override;
    void applyChanges(unsigned flags) override;

private:
    struct DisplayCloser
    {
        void operator()(_XDisplay* display) const;
    };

    void showPicture(const QString& path);
    void removePicture();
    void releaseOldPicture();

    std::unique_ptr<_XDisplay, DisplayCloser> m_display;
    std::optional<QString> m_wallpaper;
    WallpaperOptions m_options;
    unsigned long m_ownPixmap = 0;
};
