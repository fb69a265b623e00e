// Times the program's read of a JPEG for the screen, exactly as a cycle's worker makes it on one
// 1920x1080 monitor (decodeForScreen with the viewer's bound the cycle computes there and the
// wallpaper stretched or centred), against djpeg decoding what that read needs: the whole picture at
// the same DCT scale and, where a centred picture is larger than the screen and the bound, its middle
// at full scale (`-crop`). The two sides take turns, one read each, runs times.
// Usage: bench_decode <picture.jpg> <stretch|centre> <runs>
// Prints one row: style, djpeg's arguments, then wall and CPU milliseconds per read of each
// side, ours / djpeg in wall and CPU time, whether the CPU ratio meets the goal (at most 1.05) and our
// page faults per read.

#include "picture/linux/LibjpegReader.h"
#include "picture/PictureLoader.h"
#include "platform/PictureMemory.h"

#include <cstdio>
#include <ctime>
#include <QGuiApplication>
#include <QImageReader>
#include <QStringList>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Cost
{
    double wallMs = 0;
    double cpuMs = 0;
    long faults = 0;

    Cost& operator+=(const Cost& other)
    {
        wallMs += other.wallMs;
        cpuMs += other.cpuMs;
        faults += other.faults;
        return *this;
    }
};

double nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double cpuMs(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

Cost ours(const QString& path, const QSize& bound, const PictureLoader::WallpaperLayout& layout)
{
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const double start = nowMs();
    const PictureLoader::ScreenPictures pictures = PictureLoader::decodeForScreen(path, bound, layout);
    const double wall = nowMs() - start;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    if (!pictures.ok() || pictures.wallpaper.size() != layout.screen) {
        std::fprintf(stderr, "bench_decode: the read failed: %s\n", qPrintable(pictures.error));
        std::exit(1);
    }
    return {wall, cpuMs(after) - cpuMs(before), after.ru_minflt - before.ru_minflt};
}

// One djpeg process per argument list, its CPU as the kernel counts it for the child.
Cost djpeg(const std::vector<QStringList>& runs)
{
    Cost cost;
    for (const QStringList& arguments : runs) {
        std::vector<QByteArray> bytes;
        bytes.push_back("djpeg");
        for (const QString& argument : arguments) {
            bytes.push_back(argument.toLocal8Bit());
        }
        std::vector<char*> argv;
        for (QByteArray& argument : bytes) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const double start = nowMs();
        pid_t child = 0;
        if (posix_spawnp(&child, "djpeg", nullptr, nullptr, argv.data(), environ) != 0) {
            std::fprintf(stderr, "bench_decode: cannot start djpeg\n");
            std::exit(2);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        cost += Cost{nowMs() - start, cpuMs(usage), 0};
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "bench_decode: djpeg failed\n");
            std::exit(1);
        }
    }
    return cost;
}

} // namespace

int main(int argc, char** argv)
{
    returnFreedPicturesToTheSystem();
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: bench_decode <picture.jpg> <stretch|centre> <runs>\n");
        return 2;
    }
    const QString path = arguments.at(1);
    const bool stretched = arguments.at(2) == QLatin1String("stretch");
    const int runs = arguments.at(3).toInt();
    const QSize screen(1920, 1080);
    // A cycle bounds the viewer's copy by the largest screen, grown to the wallpaper's screen.
    const QSize bound = screen;
    const PictureLoader::WallpaperLayout layout{screen,
                                                stretched ? WallpaperStyle::Stretch : WallpaperStyle::Center};
    const QSize natural = QImageReader(path).size();

    // What djpeg must decode to give the same: the coarsest DCT scale that covers the viewer's copy
    // and a stretched screen, or the whole picture where a centred one fits the screen or the bound;
    // else the middle, cropped, besides the viewer's scale.
    const bool withinBound = natural.width() <= bound.width() && natural.height() <= bound.height();
    const QSize viewer = withinBound ? natural : natural.scaled(bound, Qt::KeepAspectRatio);
    const bool largerThanScreen = natural.width() > screen.width() || natural.height() > screen.height();
    const bool middleApart = !stretched && !withinBound && largerThanScreen;
    QSize needed = stretched ? viewer.expandedTo(screen) : viewer;
    if (!stretched && !middleApart) {
        needed = natural;
    }
    const int eighths = LibjpegReader::coarsestEighthsCovering(natural, needed);
    const QString output = QStringLiteral("/dev/null");
    std::vector<QStringList> reference = {{QStringLiteral("-scale"), QStringLiteral("%1/8").arg(eighths),
                                           QStringLiteral("-outfile"), output, path}};
    if (middleApart) {
        const int width = std::min(natural.width(), screen.width());
        const int height = std::min(natural.height(), screen.height());
        reference.push_back({QStringLiteral("-crop"),
                             QStringLiteral("%1x%2+%3+%4")
                                 .arg(width)
                                 .arg(height)
                                 .arg((natural.width() - width) / 2)
                                 .arg((natural.height() - height) / 2),
                             QStringLiteral("-outfile"), output, path});
    }

    // One of each first, so that neither side pays for the first read of the file.
    ours(path, bound, layout);
    djpeg(reference);
    Cost mine;
    Cost theirs;
    for (int run = 0; run < runs; ++run) {
        mine += ours(path, bound, layout);
        theirs += djpeg(reference);
    }
    QString referenceText = QStringLiteral("-scale %1/8").arg(eighths);
    if (middleApart) {
        referenceText +=
            QStringLiteral(" + ") + reference.back().at(0) + QLatin1Char(' ') + reference.back().at(1);
    }
    const double cpuRatio = mine.cpuMs / theirs.cpuMs;
    std::printf("%-7s %-40s %8.1f %8.1f %8.1f %8.1f %6.2fx %6.2fx %-6s %7ld\n",
                stretched ? "stretch" : "centre", qPrintable(referenceText), mine.wallMs / runs,
                mine.cpuMs / runs, theirs.wallMs / runs, theirs.cpuMs / runs, mine.wallMs / theirs.wallMs,
                cpuRatio, cpuRatio <= 1.05 ? "met" : "missed", mine.faults / runs);
    return 0;
}
