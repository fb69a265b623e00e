#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "app/TavelinApplication.h"
#include "platform/CoreDumps.h"

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (const QString failure = preventCoreDumps(); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    }
    // A file size limit below a picture would otherwise kill the program at the write: ignored,
    // the write fails with "File too large" and the download reports it as it reports a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    const CommandLine commandLine = CommandLine::read(argc, argv);
    if (commandLine.endsHere()) {
        return commandLine.printAnswer();
    }
    TavelinApplication application(argc, argv);
    return runTavelin(application, commandLine.options());
}
