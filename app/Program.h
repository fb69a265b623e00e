#pragma once

#include "cycle/AppCore.h"

#include <memory>

class Autostart;
class MainWindow;
class ShellOpen;
class TimeLapseWindow;
class TrayIcon;
class ViewerWindow;
class WindowStartState;

// What the program needs from outside: the core's services and those only its windows use. The real
// program passes the system's services; tests pass fakes or real components of their own choosing.
struct ProgramServices
{
    CoreServices core;
    ShellOpen* shell = nullptr;
    Autostart* autostart = nullptr;
    WindowStartState* windowStart = nullptr;
};

// The program's core with its main window and tray icon, wired together, and the creation sequence
// that brings them up.
class Program
{
public:
    // The phases of the creation sequence, in the order they run. A failure ends the sequence in
    // the phase where it happened.
    enum class CreationPhase
    {
        ShowVersion,
        InstallExceptionHook,
        ShowTrayIcon,
        FadeIn,
        LocateDataFolder,
        ReadSettings,
        LoadStartState,
        DecideTimer,
    };

    // How the main window comes up: faded in, or straight into the tray (or the task bar) with no
    // fade to wait for.
    enum class WindowStart
    {
        Shown,
        Minimized,
    };

    explicit Program(ProgramServices services);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    AppCore& core() { return *m_core; }
    MainWindow& mainWindow() { return *m_mainWindow; }
    TrayIcon& tray() { return *m_tray; }
    // Made on first use; null until then.
    TimeLapseWindow* timeLapseWindow() { return m_timeLapse.get(); }

    void runCreationSequence(WindowStart windowStart = WindowStart::Shown);
    // The viewer window is created after the main window: from then on the cycle shows pictures in
    // it, a double-click on it takes a Quick Snap and closing it unticks "Display in a window".
    void attachViewer(ViewerWindow& viewer);

private:
    void runPhase(CreationPhase phase);
    // The time-lapse window on the archive folder of the settings.
    void openTimeLapse();

    ProgramServices m_services;
    WindowStart m_windowStart = WindowStart::Shown;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<TimeLapseWindow> m_timeLapse;
};
