#include "platform/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <QFile>
#include <system_error>

QString replaceFileWith(const QString& from, const QString& to)
{
    // POSIX rename replaces the target atomically; QFile::rename refuses an existing one.
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (std::rename(source.constData(), target.constData()) != 0) {
        // This runs on the download worker, and strerror may share one buffer between threads.
        return QString::fromStdString(std::generic_category().message(errno));
    }
    return QString();
}
