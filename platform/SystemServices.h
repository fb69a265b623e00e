#pragma once

#include <memory>
#include <QString>

class Autostart;
class CredentialStore;
class DesktopServiceFactory;
class Prompts;
class ShellOpen;
class SingleInstance;
class WindowStartState;

// Everything the program asks of the system it runs on, made together by the one factory of that
// system (platform/linux/ here, platform/windows/ for Windows), so the program's rooms never name a
// system of their own. The services live as long as this object.
class SystemServices
{
public:
    virtual ~SystemServices() = default;

    virtual DesktopServiceFactory& desktop() = 0;
    virtual CredentialStore& credentials() = 0;
    virtual SingleInstance& singleInstance() = 0;
    virtual Prompts& prompts() = 0;
    virtual ShellOpen& shell() = 0;
    virtual Autostart& autostart() = 0;
    virtual WindowStartState& windowStart() = 0;
    // The user's documents folder as the system names it; empty when it names none.
    virtual QString documentsFolder() = 0;
};

// The services of the system the program was built for.
std::unique_ptr<SystemServices> createSystemServices();
