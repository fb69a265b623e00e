// Times N downloads by the worker (two GET requests each, the second into the local file), each waited
// for as the refresh cycle waits: 50 ms pauses that the worker's finish ends early.
// Usage: bench_fetch <address> <runs> <data folder ending in />
// Prints "worker_ms <total>" and "picture_bytes <size of the local file>".

#include "cycle/CycleState.h"
#include "cycle/FileType.h"
#include "cycle/Logs.h"
#include "cycle/ThreadDownloader.h"
#include "pacing/Pacing.h"

#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: bench_fetch <address> <runs> <data folder/>\n");
        return 2;
    }
    DownloadRequest request;
    request.sourceUrl = arguments.at(1);
    request.sourceTitle = QStringLiteral("Bench");
    request.dataFolder = arguments.at(3);
    request.imageType = scanFileType(request.sourceUrl);
    request.typeFound = !request.imageType.isEmpty();
    if (request.imageType.isEmpty()) {
        request.imageType = QStringLiteral("ERR");
    }
    request.localFile = localFileFor(request.dataFolder, request.imageType);
    request.useProxy = QStringLiteral("0");
    const int runs = arguments.at(2).toInt();

    Logs logs;
    ThreadDownloader downloader(logs);
    QElapsedTimer clock;
    clock.start();
    for (int run = 0; run < runs; ++run) {
        downloader.start(request);
        while (downloader.outcome() == DownloadOutcome::Pending) {
            Pacing::pause(50, downloader.finished());
        }
        if (downloader.outcome() != DownloadOutcome::Finished ||
            !downloader.result().resultText.contains(QLatin1String("OK"))) {
            std::fprintf(stderr, "run %d failed: %s\n", run,
                         qPrintable(logs.errorLines().join(QLatin1Char('\n'))));
            return 1;
        }
    }
    std::printf("worker_ms %lld\n", static_cast<long long>(clock.elapsed()));
    std::printf("picture_bytes %lld\n", static_cast<long long>(QFileInfo(request.localFile).size()));
    return 0;
}
