#include "app/StartUp.h"
#include "app/TavelinApplication.h"

#include <csignal>

int main(int argc, char* argv[])
{
    // A file size limit below a picture would otherwise kill the program at the write: ignored,
    // the write fails with "File too large" and the download reports it as it reports a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    TavelinApplication application(argc, argv);
    return runTavelin(application);
}
