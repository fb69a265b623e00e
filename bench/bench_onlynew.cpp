// Runs whole refresh cycles of one source as the program runs them (the download with its
// conditional request, the X11 wallpaper stretched, the viewer window, the archive with "Archive only
// new pictures" on) and measures the processor time and the bytes written of the cycles after a first
// one, which puts the picture on show.
// Usage: bench_onlynew <address> <cycles> <data folder/> <archive folder/>
// Prints, for the measured cycles, from /proc/self/stat and /proc/self/io: "cpu_ms", "wchar",
// "write_bytes", "cancelled_write_bytes"; and "new" and "unchanged", the cycles of each outcome.

#include "bench/BenchCycle.h"
#include "cycle/StatusTexts.h"

#include <cstdio>
#include <exception>
#include <QApplication>
#include <QFile>
#include <unistd.h>

namespace {

struct Usage
{
    qint64 cpuMilliseconds = 0;
    qint64 wchar = 0;
    qint64 writeBytes = 0;
    qint64 cancelledWriteBytes = 0;
};

QByteArray readProc(const char* path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Usage usageNow()
{
    Usage usage;
    // utime and stime are the 14th and 15th fields; the command name in parentheses may hold blanks.
    const QByteArray stat = readProc("/proc/self/stat");
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const long ticks = sysconf(_SC_CLK_TCK);
    usage.cpuMilliseconds = (fields.value(11).toLongLong() + fields.value(12).toLongLong()) * 1000 / ticks;
    for (const QByteArray& line : readProc("/proc/self/io").split('\n')) {
        const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
        if (line.startsWith("wchar:")) {
            usage.wchar = value.toLongLong();
        } else if (line.startsWith("write_bytes:")) {
            usage.writeBytes = value.toLongLong();
        } else if (line.startsWith("cancelled_write_bytes:")) {
            usage.cancelledWriteBytes = value.toLongLong();
        }
    }
    return usage;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: bench_onlynew <address> <cycles> <data folder/> <archive folder/>\n");
        return 2;
    }
    const int cycles = arguments.at(2).toInt();
    try {
        BenchCycle bench(arguments.at(1), arguments.at(3), arguments.at(4));
        bench.settings.archiveOnlyNew = true;
        const Logs& logs = bench.logs;
        Usage before;
        int newPictures = 0;
        int unchanged = 0;
        for (int run = 0; run <= cycles; ++run) {
            if (run == 1) {
                before = usageNow();
            }
            bench.runOnce();
            const QString status = logs.statusText();
            if (status.startsWith(QLatin1String("Successful processing"))) {
                newPictures += run > 0 ? 1 : 0;
            } else if (status.startsWith(StatusTexts::noNewPicture)) {
                unchanged += run > 0 ? 1 : 0;
            } else {
                std::fprintf(stderr, "cycle %d: %s\n%s\n", run, qPrintable(status),
                             qPrintable(logs.errorLines().join(QLatin1Char('\n'))));
                return 1;
            }
        }
        const Usage after = usageNow();
        std::printf("cpu_ms %lld\n", static_cast<long long>(after.cpuMilliseconds - before.cpuMilliseconds));
        std::printf("wchar %lld\n", static_cast<long long>(after.wchar - before.wchar));
        std::printf("write_bytes %lld\n", static_cast<long long>(after.writeBytes - before.writeBytes));
        std::printf("cancelled_write_bytes %lld\n",
                    static_cast<long long>(after.cancelledWriteBytes - before.cancelledWriteBytes));
        std::printf("new %d\nunchanged %d\n", newPictures, unchanged);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cycle failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
