#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "app/TavelinApplication.h"

int main(int argc, char* argv[])
{
    const CommandLine commandLine = CommandLine::read(argc, argv);
    if (commandLine.endsHere()) {
        return commandLine.printAnswer();
    }
    TavelinApplication application(argc, argv);
    return runTavelin(application, commandLine.options());
}
