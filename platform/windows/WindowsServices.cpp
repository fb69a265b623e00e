/*
 * Gathers the Windows implementation of each system service behind one SystemServices object,
 * which createSystemServices hands out. Each accessor returns a reference to a member, so those
 * references live only as long as the owning pointer. The Documents folder is asked of the shell
 * on every call rather than kept.
 */
#include "platform/Prompts.h"
#include "platform/SystemServices.h"
#include "platform/windows/CredentialManagerStore.h"
#include "platform/windows/NamedMutexInstance.h"
#include "platform/windows/RunKeyAutostart.h"
#include "platform/windows/WindowsShellOpen.h"
#include "platform/windows/WindowsWallpaper.h"
#include "platform/windows/WindowsWindowState.h"

#include <QDir>

// windows.h first: the other Windows headers build on its types.
// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

namespace {

class WindowsServices final : public SystemServices
{
public:
    DesktopServiceFactory& desktop() override { return m_desktop; }
    CredentialStore& credentials() override { return m_credentials; }
    SingleInstance& singleInstance() override { return m_instance; }
    Prompts& prompts() override { return m_prompts; }
    ShellOpen& shell() override { return m_shell; }
    Autostart& autostart() override { return m_autostart; }
    WindowStartState& windowStart() override { return m_windowStart; }
    // The Documents known folder, wherever the user or a policy moved it.
    QString documentsFolder() override
    {
        // The string is freed after either outcome, and CoTaskMemFree does nothing with a null
        // pointer, so freeing needs no check.
        wchar_t* path = nullptr;
        QString folder;
        // KF_FLAG_CREATE makes the shell create the folder when it is missing. On any result other
        // than S_OK the returned folder stays empty.
        if (SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &path) == S_OK) {
            folder = QDir::fromNativeSeparators(QString::fromWCharArray(path));
        }
        CoTaskMemFree(path);
        return folder;
    }

private:
    WindowsWallpaperFactory m_desktop;
    CredentialManagerStore m_credentials;
    NamedMutexInstance m_instance;
    DialogPrompts m_prompts;
    WindowsShellOpen m_shell;
    RunKeyAutostart m_autostart;
    WindowsWindowState m_windowStart;
};

} // namespace

std::unique_ptr<SystemServices> createSystemServices()
{
    // Each call builds a fresh set of services.
    return std::make_unique<WindowsServices>();
}
