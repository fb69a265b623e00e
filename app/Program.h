#pragma once

#include "cycle/AppCore.h"
#include "cycle/Logs.h"
#include "pacing/TimedSteps.h"

#include <functional>
#include <initializer_list>
#include <memory>

class Autostart;
class CreditsWindow;
class MainWindow;
class ShellOpen;
class TimeLapseWindow;
class TrayIcon;
class ViewerWindow;
class WindowStartState;

// What the program needs from outside: the core's services and those only its windows use. The real
// program passes the system's services; tests pass fakes or real components of their own choosing.
// The core's viewer is the program's own viewer window.
struct ProgramServices
{
    CoreServices core;
    ShellOpen* shell = nullptr;
    Autostart* autostart = nullptr;
    WindowStartState* windowStart = nullptr;
};

// The program's logs, core, viewer, main window, tray icon and credits, each made once and wired
// together here, and the creation sequence that brings them up.
class Program
{
public:
    // The phases of the creation sequence, in the order they run; the main window's fade-in comes
    // between ShowTrayIcon and LocateDataFolder. A failure ends the sequence in the phase where it
    // happened.
    enum class CreationPhase
    {
        ShowVersion,
        InstallExceptionHook,
        ShowTrayIcon,
        LocateDataFolder,
        ReadSettings,
        ReadCatalog,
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

    Logs& logs() { return m_logs; }
    AppCore& core() { return *m_core; }
    ViewerWindow& viewer() { return *m_viewer; }
    MainWindow& mainWindow() { return *m_mainWindow; }
    TrayIcon& tray() { return *m_tray; }
    CreditsWindow& credits() { return *m_credits; }
    // Made on first use; null until then.
    TimeLapseWindow* timeLapseWindow() { return m_timeLapse.get(); }

    // Starts the creation sequence: the phases up to the tray icon run at once, the fade-in and the
    // rest on timers. then runs once the sequence has ended, at its end or at a failure; not at all
    // when the close sequence starts first, as the program is ending.
    void runCreationSequence(WindowStart windowStart, std::function<void()> then);

private:
    // Runs the phases in order; false when one failed, which ended the sequence.
    bool runPhases(std::initializer_list<CreationPhase> phases);
    void runPhase(CreationPhase phase);
    void finishCreation();
    // The time-lapse window on the archive folder of the settings.
    void openTimeLapse();

    ProgramServices m_services;
    Logs m_logs;
    std::unique_ptr<ViewerWindow> m_viewer;
    std::unique_ptr<AppCore> m_core;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<TrayIcon> m_tray;
    std::unique_ptr<CreditsWindow> m_credits;
    std::unique_ptr<TimeLapseWindow> m_timeLapse;
    // Its steps hold the main window: declared last, it goes first.
    TimedSteps m_creation;
    std::function<void()> m_afterCreation;
    // The creation goes on from here once the start-up read of the proxy password has been answered.
    std::function<void()> m_passwordKnown;
    // The creation goes on from here once the catalog has been read on its worker thread.
    std::function<void()> m_catalogRead;
};
