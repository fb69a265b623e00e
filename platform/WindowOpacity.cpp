#include "platform/WindowOpacity.h"

#include <QGuiApplication>

bool windowOpacitySupported()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
