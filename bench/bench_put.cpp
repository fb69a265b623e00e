// Times the program's wallpaper put on a plain X11 session, as the refresh cycle's worker makes it:
// the system's desktop service created for the put, handed the screen-sized picture, stretched,
// applied and released, N times. The picture is made once, before the clock starts, as the cycle
// has it read for the screen before the put.
// Usage: bench_put <runs>
// Prints "put_ms <total>".

#include "bench/BenchPicture.h"
#include "bench/RootWindowSession.h"
#include "platform/linux/LinuxDesktop.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: bench_put <runs>\n");
        return 2;
    }
    const int runs = arguments.at(1).toInt();
    if (!sessionPaintsTheRootWindow()) {
        return 2;
    }
    try {
        const auto factory = std::make_unique<LinuxDesktopFactory>();
        const QSize screen = factory->create()->paintedScreenSize();
        QImage picture(screen, QImage::Format_RGB32);
        const std::vector<std::uint32_t> pixels =
            benchPicturePixels(static_cast<unsigned>(screen.width()), static_cast<unsigned>(screen.height()));
        for (int y = 0; y < screen.height(); ++y) {
            std::memcpy(picture.scanLine(y), pixels.data() + static_cast<std::size_t>(y) * screen.width(),
                        static_cast<std::size_t>(screen.width()) * 4);
        }

        QElapsedTimer clock;
        clock.start();
        for (int run = 0; run < runs; ++run) {
            const std::unique_ptr<DesktopService> service = factory->create();
            service->setWallpaperPicture(picture);
            service->setWallpaperOptions(WallpaperOptions{.style = WallpaperStyle::Stretch});
            service->applyChanges();
        }
        std::printf("put_ms %lld\n", static_cast<long long>(clock.elapsed()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "wallpaper put failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
