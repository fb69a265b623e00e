#pragma once

#include "platform/DesktopService.h"

#include <functional>
#include <memory>
#include <QImage>
#include <QSize>
#include <QStringList>

// A desktop service that records every call, in order, as text:
// "create", "setWallpaper:<path>", "setWallpaperPicture:<width>x<height>",
// "setMonitorWallpapers:<name>=<file name>,...", "setWallpaperOptions:stretch", ":center" or ":span",
// "applyChanges", "release" (when the service reference is given back).
class FakeDesktopFactory final : public DesktopServiceFactory
{
public:
    std::unique_ptr<DesktopService> create() override;
    QString whyNoWallpaperService() override { return noService; }

    QStringList calls;
    // When not empty, create() throws DesktopUnavailable with this message.
    QString unavailable;
    // When not empty, the desktop has no wallpaper service, for this reason; create() throws
    // DesktopUnavailable with it, as a real factory does.
    QString noService;
    // When not empty, the call whose name (before ":") matches throws std::runtime_error with an empty
    // message.
    QString failingCall;
    // When valid, the service paints a screen of this size itself and takes pictures, not files.
    QSize paintedScreen;
    // The last picture handed to setWallpaperPicture.
    QImage picture;
    // Whether the service takes each monitor's picture itself, and the last ones it was given.
    bool takesEachMonitor = false;
    QList<MonitorWallpaper> monitorWallpapers;
    // Run by applyChanges after recording it, on the thread that applies: a test holds the desktop
    // busy here.
    std::function<void()> duringApply;
};
