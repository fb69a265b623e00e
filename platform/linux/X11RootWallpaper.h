#pragma once

#include "picture/PictureLoader.h"
#include "platform/DesktopService.h"

#include <memory>
#include <optional>
#include <QImage>
#include <QSize>
#include <QString>

struct _XDisplay;

// The wallpaper of any X11 session without a desktop program of its own: the picture becomes the
// root window's background pixmap and is kept by the X server after the program ends. The root pixmap
// atoms are set, so that other programs (terminals, panels with pseudo-transparency) find it.
//
// A service may be given several pictures in turn: each apply uses only what was set since the one
// before. It is best released after its picture all the same: another setter ends the client that made
// the shown picture, which would end a connection the program still holds.
class X11RootWallpaper final : public DesktopService
{
public:
    // Throws DesktopUnavailable when the X display cannot be opened.
    X11RootWallpaper();
    ~X11RootWallpaper() override;

    // A picture file is read through the program's picture loader (every type and size the viewer
    // shows) at no more than the screen's size; applyChanges throws std::runtime_error when it does
    // not load.
    void setWallpaper(const QString& path) override;
    QSize paintedScreenSize() override;
    // The monitors the X server reports through Xinerama (RandR outputs included); empty for one.
    QList<QRect> paintedMonitors() override;
    void setWallpaperPicture(const QImage& screenPicture) override;
    void setWallpaperOptions(const WallpaperOptions& options) override;
    void applyChanges() override;

private:
    struct DisplayCloser
    {
        void operator()(_XDisplay* display) const;
    };

    PictureLoader::WallpaperLayout layout();
    QImage pictureFromFile(const QString& path);
    void showPicture(const QImage& screenPicture);
    void removePicture();
    void releaseOldPicture();

    std::unique_ptr<_XDisplay, DisplayCloser> m_display;
    std::optional<QString> m_wallpaperFile;
    QImage m_wallpaperPicture;
    WallpaperOptions m_options;
    unsigned long m_ownPixmap = 0;
};
