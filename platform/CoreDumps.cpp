#include "platform/CoreDumps.h"

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

QString preventCoreDumps()
{
    if (qEnvironmentVariableIntValue("TAVELIN_KEEP_CORE_DUMPS") == 1) {
        return QString();
    }
#ifdef Q_OS_LINUX
    // The hard limit too, so that nothing in the process can raise it again.
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_CORE, &none) != 0) {
        return QStringLiteral("Core dumps could not be switched off: ") +
               QString::fromLocal8Bit(std::strerror(errno));
    }
    // Also ends dumps through a core pattern that pipes to a collector, which ignores the size limit.
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        return QStringLiteral("The process could not be made undumpable: ") +
               QString::fromLocal8Bit(std::strerror(errno));
    }
#endif
    return QString();
}
