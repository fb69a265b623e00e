#include "platform/ProcessConsole.h"

#include <cstdio>
#include <windows.h>

namespace {

// A handle the starter passed on (a file, a pipe, the console of a console program) already works.
bool hasStandardHandle(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

} // namespace

void joinParentConsole()
{
    const bool hasOutput = hasStandardHandle(STD_OUTPUT_HANDLE);
    const bool hasError = hasStandardHandle(STD_ERROR_HANDLE);
    // Started from Explorer or a shortcut there is no console to join, and nobody to read the answer.
    if ((hasOutput && hasError) || !AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;
    }
    if (!hasOutput) {
        std::freopen("CONOUT$", "w", stdout);
    }
    if (!hasError) {
        std::freopen("CONOUT$", "w", stderr);
    }
}
