/*
 * Holds the single-instance lock as an exclusive flock on a file named ApplicationMutex, in the
 * given folder, else the runtime folder, else the temporary folder. The open descriptor is the
 * lock: it is kept until destruction, and closing it releases the lock.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <QDir>
#include <QStandardPaths>
#include <sys/file.h>
#include <unistd.h>

SingleInstance::SingleInstance(const QString& lockFolder)
{
    QString folder = lockFolder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    m_path = QDir(folder).filePath(QStringLiteral("ApplicationMutex"));
}

SingleInstance::~SingleInstance()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

bool SingleInstance::tryAcquire()
{
    if (m_descriptor >= 0) {
        return true;
    }
    const QByteArray path = QFile::encodeName(m_path);
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        // Without a lock file there is nothing to share with another instance: let this one run.
        return true;
    }
    // LOCK_NB makes this fail at once, rather than wait, when another process holds the lock.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    return true;
}
