#pragma once

#include <functional>
#include <memory>
#include <QString>

class CredentialStore;
class DesktopServiceFactory;
class Downloader;
class Logs;
class Prompts;
class ShellOpen;
class SoundPlayer;

// What the main window needs from outside. The program passes the real services; tests pass fakes
// or real components of their own choosing.
struct MainWindowServices
{
    Prompts* prompts = nullptr;
    CredentialStore* credentials = nullptr;
    DesktopServiceFactory* desktop = nullptr;
    ShellOpen* shell = nullptr;
    SoundPlayer* sound = nullptr;
    std::function<std::unique_ptr<Downloader>(Logs&)> makeDownloader;
    // The folder of the program's files; the system's documents folder when empty.
    QString dataFolder;
};
