#pragma once

#include "platform/SingleInstance.h"

#include <QString>

// The lock is a named mutex in the user's session: Windows releases it when the owning thread's
// process ends, and hands it to the next waiter as abandoned, which counts as acquired.
class NamedMutexInstance final : public SingleInstance
{
public:
    explicit NamedMutexInstance(QString name = QStringLiteral("ApplicationMutex"));
    ~NamedMutexInstance() override;
    NamedMutexInstance(const NamedMutexInstance&) = delete;
    NamedMutexInstance& operator=(const NamedMutexInstance&) = delete;

    // A mutex belongs to a thread and the owning thread may take it again: call this from the thread
    // that is to hold it for the process's life, once.
    bool tryAcquire() override;

private:
    QString m_name;
    void* m_handle = nullptr;
    bool m_owned = false;
};
