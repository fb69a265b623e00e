/*
 * Sets up the process before any Qt object exists: regular-expression matching, core dumps, the
 * file-size signal and memory for freed pictures. It then reads the command line and either prints
 * its answer and exits, or builds the application and runs the program.
 */
#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "app/TavelinApplication.h"
#include "platform/CoreDumps.h"
#include "platform/FileSizeSignal.h"
#include "platform/PictureMemory.h"
#include "platform/ProcessConsole.h"
#include "platform/RegularExpressionMatching.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    matchRegularExpressionsSafelyOnEveryThread();
    // Failing to block core dumps is only reported; start-up goes on.
    if (const QString failure = preventCoreDumps(); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    }
    ignoreFileSizeSignal();
    returnFreedPicturesToTheSystem();
    const CommandLine commandLine = CommandLine::read(argc, argv);
    // Here the answer goes to the parent's console and its code is returned, and no application
    // object is ever created.
    if (commandLine.endsHere()) {
        joinParentConsole();
        return commandLine.printAnswer();
    }
    TavelinApplication application(argc, argv);
    return runTavelin(application, commandLine.options());
}
