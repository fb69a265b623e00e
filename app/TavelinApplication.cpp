#include "app/TavelinApplication.h"

#include "picture/PictureLimits.h"

#include <exception>
#include <QDebug>

TavelinApplication::TavelinApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The animation player and the time-lapse read pictures through Qt as well: one limit for all.
    PictureLimits::limitImageReaders();
}

bool TavelinApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& exception) {
        reportException(QString::fromUtf8(exception.what()));
    } catch (...) {
        reportException(QStringLiteral("Unknown exception"));
    }
    return false;
}

void TavelinApplication::reportException(const QString& message)
{
    if (m_exceptionHook) {
        m_exceptionHook(message);
    } else {
        qWarning().noquote() << message;
    }
}
