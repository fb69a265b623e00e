/*
 * Gathers the Linux implementations of the system services into one object. That object owns each
 * service as a member and hands out references to them.
 */
#include "platform/linux/KeychainCredentialStore.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/LockFileInstance.h"
#include "platform/linux/X11WindowStartState.h"
#include "platform/linux/XdgAutostart.h"
#include "platform/linux/XdgShellOpen.h"
#include "platform/Prompts.h"
#include "platform/SystemServices.h"

#include <QStandardPaths>

namespace {

// The services are built together with this object and live as long as it does, so the references
// it hands out must not outlive it.
class LinuxServices final : public SystemServices
{
public:
    DesktopServiceFactory& desktop() override { return m_desktop; }
    CredentialStore& credentials() override { return m_credentials; }
    SingleInstance& singleInstance() override { return m_instance; }
    Prompts& prompts() override { return m_prompts; }
    ShellOpen& shell() override { return m_shell; }
    Autostart& autostart() override { return m_autostart; }
    WindowStartState& windowStart() override { return m_windowStart; }
    // The XDG documents folder.
    QString documentsFolder() override
    {
        // Qt gives an empty string when this location cannot be determined.
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }

private:
    LinuxDesktopFactory m_desktop;
    KeychainCredentialStore m_credentials;
    LockFileInstance m_instance;
    DialogPrompts m_prompts;
    XdgShellOpen m_shell;
    XdgAutostart m_autostart;
    X11WindowStartState m_windowStart;
};

} // namespace

std::unique_ptr<SystemServices> createSystemServices()
{
    // Each call builds a new, separate set of services.
    return std::make_unique<LinuxServices>();
}
