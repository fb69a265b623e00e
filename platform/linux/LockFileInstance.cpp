/*
 * Allows one running instance per lock file named ApplicationMutex. The constructor only picks the
 * folder: the one given, else the user's runtime folder, else the temp folder. tryAcquire opens
 * the file and flock()s it, and the descriptor kept in m_descriptor holds the lock until the
 * destructor closes it.
 */
#include "platform/linux/LockFileInstance.h"

#include <fcntl.h>
#include <QDir>
#include <QStandardPaths>
#include <sys/file.h>
#include <unistd.h>

LockFileInstance::LockFileInstance(const QString& lockFolder)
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

LockFileInstance::~LockFileInstance()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

bool LockFileInstance::tryAcquire()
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
    // LOCK_NB makes the call fail at once, instead of waiting, while another process holds the
    // lock.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    return true;
}
