// Times N downloads by the program's downloader (one GET each, into the local file), one after the
// other on the same downloader, as the program's cycles run them: each is waited for in the event loop
// until its finished() arrives, as the refresh cycle waits.
// Usage: bench_fetch <address> <runs> <data folder ending in />
// Prints "worker_ms <total>" and "picture_bytes <size of the local file>".

#include "cycle/CycleState.h"
#include "cycle/FileType.h"
#include "cycle/Logs.h"
#include "cycle/ThreadDownloader.h"

#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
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
    request.useProxy = false;
    const int runs = arguments.at(2).toInt();

    Logs logs;
    ThreadDownloader downloader(logs);
    QElapsedTimer clock;
    clock.start();
    for (int run = 0; run < runs; ++run) {
        QEventLoop wait;
        QObject::connect(&downloader, &Downloader::finished, &wait, &QEventLoop::quit);
        downloader.start(request);
        wait.exec();
        if (downloader.outcome() != DownloadOutcome::Finished ||
            !downloader.result().resultText.contains(QLatin1String("OK"))) {
            std::fprintf(stderr, "run %d failed: %s\n", run,
                         qPrintable(logs.errorLines().join(QLatin1Char('\n'))));
            return 1;
        }
    }
    std::printf("worker_ms %.3f\n", static_cast<double>(clock.nsecsElapsed()) / 1e6);
    std::printf("picture_bytes %lld\n", static_cast<long long>(QFileInfo(request.localFile).size()));
    return 0;
}
