/*
 * Hands a target to Qt's desktop services; text without "://" is taken as a local file path.
 */
#include "platform/ShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopShellOpen::open(const QString& target)
{
    const QUrl url = target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}
