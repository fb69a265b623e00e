/*
 * Sends failure messages to the running TavelinApplication's reportException, or to qWarning when
 * there is none.
 */
#include "app/ExceptionGuard.h"

#include "app/TavelinApplication.h"

#include <QDebug>

void reportToExceptionHook(const QString& message)
{
    if (auto* application = qobject_cast<TavelinApplication*>(QCoreApplication::instance())) {
        application->reportException(message);
    } else {
        qWarning().noquote() << message;
    }
}
