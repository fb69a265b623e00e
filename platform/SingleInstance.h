#pragma once

#include <QString>

// The program's single-instance lock, "ApplicationMutex". It is a lock on a file in the user's
// runtime folder: the kernel releases it when the owning process ends, also after a crash, so a
// dead instance never blocks the next start.
class SingleInstance
{
public:
    // lockFolder empty: the user's runtime folder.
    explicit SingleInstance(const QString& lockFolder = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock without waiting. False when another live process holds it.
    bool tryAcquire();

    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    int m_descriptor = -1;
};
