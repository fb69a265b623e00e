// Gives each monitor its own picture through the session's wallpaper service, the way the program's
// "each monitor its own pictures" mode hands them over: the monitors as Qt lays them out, from the left
// (then from the top), each taking the next picture of the command line.
//   monitor-wallpapers stretch|centre:PICTURE...
#include "platform/linux/LinuxDesktop.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <QGuiApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QList<QScreen*> screens = QGuiApplication::screens();
    std::stable_sort(screens.begin(), screens.end(), [](const QScreen* left, const QScreen* right) {
        const QPoint a = left->geometry().topLeft();
        const QPoint b = right->geometry().topLeft();
        return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y();
    });
    const QStringList pictures = application.arguments().mid(1);
    if (pictures.size() != screens.size()) {
        std::fprintf(stderr, "%lld pictures for %lld monitors\n", static_cast<long long>(pictures.size()),
                     static_cast<long long>(screens.size()));
        return 2;
    }
    QList<MonitorWallpaper> wallpapers;
    for (qsizetype index = 0; index < screens.size(); ++index) {
        const QScreen* screen = screens[index];
        const QString style = pictures[index].section(QLatin1Char(':'), 0, 0);
        const QRect geometry(screen->geometry().topLeft(),
                             screen->geometry().size() * screen->devicePixelRatio());
        wallpapers.append(
            {Monitor{screen->name(), geometry}, pictures[index].section(QLatin1Char(':'), 1),
             style == QLatin1String("stretch") ? WallpaperStyle::Stretch : WallpaperStyle::Center});
    }
    try {
        const std::unique_ptr<DesktopService> service = LinuxDesktopFactory().create();
        if (!service->takesEachMonitor()) {
            std::fprintf(stderr, "This desktop takes one picture for all monitors\n");
            return 2;
        }
        service->setMonitorWallpapers(wallpapers);
        service->applyChanges();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
