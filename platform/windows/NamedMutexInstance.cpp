#include "platform/windows/NamedMutexInstance.h"

#include <windows.h>

NamedMutexInstance::NamedMutexInstance(QString name) : m_name(std::move(name)) {}

NamedMutexInstance::~NamedMutexInstance()
{
    if (m_owned) {
        ReleaseMutex(m_handle);
    }
    if (m_handle != nullptr) {
        CloseHandle(m_handle);
    }
}

bool NamedMutexInstance::tryAcquire()
{
    if (m_handle == nullptr) {
        m_handle = CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t*>(m_name.utf16()));
    }
    if (m_handle == nullptr) {
        // No mutex could be made or opened (a different kind of object holds the name): refusing to
        // start over it would lock the user out for good, so the program runs unguarded.
        return true;
    }
    // Abandoned: the last owner ended without releasing it, and this process owns it now.
    const DWORD outcome = WaitForSingleObject(m_handle, 0);
    m_owned = outcome == WAIT_OBJECT_0 || outcome == WAIT_ABANDONED;
    return outcome != WAIT_TIMEOUT;
}
