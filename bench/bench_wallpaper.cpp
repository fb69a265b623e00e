// Times the program's wallpaper step on a plain X11 session: the desktop service created for the
// operation, setWallpaper, setWallpaperOptions (stretch), applyChanges and release, N times.
// Usage: bench_wallpaper <picture> <runs>
// Prints "factory_ms <total>" (one factory for all runs, as the program has: the session looked at
// once, the service created for each run) and "root_ms <total>" (the root-window service alone).

#include "bench/RootWindowSession.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/X11RootWallpaper.h"

#include <cstdio>
#include <exception>
#include <functional>
#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

void applyOnce(DesktopService& service, const QString& picture)
{
    service.setWallpaper(picture);
    service.setWallpaperOptions(WallpaperOptions{.style = WallpaperStyle::Stretch});
    service.applyChanges();
}

qint64 timeRuns(int runs, const std::function<void()>& step)
{
    QElapsedTimer clock;
    clock.start();
    for (int run = 0; run < runs; ++run) {
        step();
    }
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: bench_wallpaper <picture> <runs>\n");
        return 2;
    }
    const QString picture = arguments.at(1);
    const int runs = arguments.at(2).toInt();
    if (!sessionPaintsTheRootWindow()) {
        return 2;
    }
    try {
        const auto factory = std::make_unique<LinuxDesktopFactory>();
        const qint64 factoryMilliseconds = timeRuns(runs, [&] {
            const std::unique_ptr<DesktopService> service = factory->create();
            applyOnce(*service, picture);
        });
        const qint64 rootMilliseconds = timeRuns(runs, [&] {
            X11RootWallpaper service;
            applyOnce(service, picture);
        });
        std::printf("factory_ms %lld\n", static_cast<long long>(factoryMilliseconds));
        std::printf("root_ms %lld\n", static_cast<long long>(rootMilliseconds));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wallpaper step failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
