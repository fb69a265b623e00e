/*
 * Chooses at build time the Autostart that the program keeps its login choice in: RunKeyAutostart
 * on Windows, XdgAutostart on every other system.
 */
#include "platform/Autostart.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include "platform/windows/RunKeyAutostart.h"
#else
#include "platform/linux/XdgAutostart.h"
#endif

// The caller owns the result.
std::unique_ptr<Autostart> createSystemAutostart()
{
#ifdef Q_OS_WIN
    return std::make_unique<RunKeyAutostart>();
#else
    return std::make_unique<XdgAutostart>();
#endif
}
