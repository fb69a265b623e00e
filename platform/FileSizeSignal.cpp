/*
 * Ignores SIGXFSZ where the system defines it, so an oversized write fails instead of ending the
 * program.
 */
#include "platform/FileSizeSignal.h"

#include <csignal>

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}
