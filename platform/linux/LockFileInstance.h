#pragma once

#include "platform/SingleInstance.h"

#include <QString>

// The lock is a lock on a file in the user's runtime folder: the kernel releases it when the owning
// process ends.
class LockFileInstance final : public SingleInstance
{
public:
    // lockFolder empty: the user's runtime folder.
    explicit LockFileInstance(const QString& lockFolder = QString());
    ~LockFileInstance() override;
    LockFileInstance(const LockFileInstance&) = delete;
    LockFileInstance& operator=(const LockFileInstance&) = delete;

    bool tryAcquire() override;

    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    int m_descriptor = -1;
};
