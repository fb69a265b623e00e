/*
 * On Windows only, turns off Qt's regular expression compiler through its environment variable,
 * unless that variable is already set.
 */
#include "platform/RegularExpressionMatching.h"

#include <QByteArray>
#include <QtGlobal>

void matchRegularExpressionsSafelyOnEveryThread()
{
#ifdef _WIN32
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT")) {
        qputenv("QT_ENABLE_REGEXP_JIT", QByteArrayLiteral("0"));
    }
#endif
}
