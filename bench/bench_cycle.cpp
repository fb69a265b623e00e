// Times N whole refresh cycles as the program runs them: the worker's two GETs with the cycle's wait,
// the wallpaper of the session (the X11 root window without a desktop bus), the viewer window and
// the archive copy, all outputs on and the wallpaper stretched.
// Usage: bench_cycle <address> <runs> <data folder/> <archive folder/>
// Prints "cycle_ms <total>" and "peak_rss_mb <peak resident memory>".

#include "cycle/PictureArchive.h"
#include "cycle/RefreshCycle.h"
#include "cycle/ThreadDownloader.h"
#include "platform/Prompts.h"
#include "platform/SystemServices.h"
#include "viewer/ViewerWindow.h"

#include <cstdio>
#include <exception>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <sys/resource.h>

namespace {

class NoPrompts final : public Prompts
{
public:
    void message(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> chooseSaveFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
};

class NoSound final : public SoundPlayer
{
public:
    void playCamera() override {}
};

long peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: bench_cycle <address> <runs> <data folder/> <archive folder/>\n");
        return 2;
    }
    const int runs = arguments.at(2).toInt();
    CycleState state;
    state.dataFolder = arguments.at(3);
    state.selectedSources = {QStringLiteral("Bench ~ ") + arguments.at(1)};
    Settings settings;
    settings.displayOnDesktop = OutputSwitch::On;
    settings.fullScreenOnDesktop = true;
    settings.displayInWindow = OutputSwitch::On;
    settings.archivePictures = OutputSwitch::On;
    settings.archivePath = arguments.at(4);
    settings.useProxy = false;
    Logs logs;
    RefreshTimer timer;
    timer.setInterval(std::chrono::hours(1));
    ThreadDownloader downloader(logs);
    NoPrompts prompts;
    NoSound sound;
    try {
        const std::unique_ptr<SystemServices> system = createSystemServices();
        WallpaperStep wallpaper(system->desktop(), state, settings, logs);
        ViewerWindow viewer(logs);
        PictureArchive archive(state, settings, prompts, sound);
        RefreshCycle cycle(state, settings, logs, timer, downloader, wallpaper, viewer, archive);
        QElapsedTimer clock;
        clock.start();
        for (int run = 0; run < runs; ++run) {
            QEventLoop wait;
            QObject::connect(&cycle, &RefreshCycle::cycleFinished, &wait, &QEventLoop::quit);
            timer.setEnabled(true);
            cycle.runCycle();
            wait.exec();
            if (!logs.statusText().startsWith(QLatin1String("Successful processing"))) {
                std::fprintf(stderr, "cycle %d: %s\n%s\n", run, qPrintable(logs.statusText()),
                             qPrintable(logs.errorLines().join(QLatin1Char('\n'))));
                return 1;
            }
        }
        std::printf("cycle_ms %lld\n", static_cast<long long>(clock.elapsed()));
        std::printf("peak_rss_mb %ld\n", peakResidentMegabytes());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cycle failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
