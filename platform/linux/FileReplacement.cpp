#include "platform/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QFile>

QString replaceFileWith(const QString& from, const QString& to)
{
    // POSIX rename replaces the target atomically; QFile::rename refuses an existing one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    return QString();
}
