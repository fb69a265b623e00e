// Times N whole refresh cycles as the program runs them: the worker's two GETs with the cycle's wait,
// the wallpaper of the session (the X11 root window without a desktop bus), the viewer window and
// the archive copy, all outputs on and the wallpaper stretched.
// Usage: bench_cycle <address> <runs> <data folder/> <archive folder/>
// Prints "cycle_ms <total>" and "peak_rss_mb <peak resident memory>".

#include "bench/BenchCycle.h"

#include <cstdio>
#include <exception>
#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: bench_cycle <address> <runs> <data folder/> <archive folder/>\n");
        return 2;
    }
    const int runs = arguments.at(2).toInt();
    try {
        BenchCycle bench(arguments.at(1), arguments.at(3), arguments.at(4));
        const Logs& logs = bench.logs;
        QElapsedTimer clock;
        clock.start();
        for (int run = 0; run < runs; ++run) {
            bench.runOnce();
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
