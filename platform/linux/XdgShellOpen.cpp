/*
 * Opens paths and URLs through Qt's desktop services, and asks xdg-mime, within five seconds,
 * whether the desktop names a default application for a MIME type.
 */
#include "platform/linux/XdgShellOpen.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

bool XdgShellOpen::open(const QString& target)
{
    // Text holding a scheme separator is used as a URL as it stands; anything else is taken as a
    // local file path.
    const QUrl url = target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    return QDesktopServices::openUrl(url);
}

bool XdgShellOpen::hasApplicationFor(const QString& mimeType)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    // An empty answer counts as no application, even when xdg-mime exits with 0.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
}
