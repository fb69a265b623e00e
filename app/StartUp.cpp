#include "app/StartUp.h"

#include "app/CommandLine.h"
#include "app/CreditsWindow.h"
#include "app/EffectSoundPlayer.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/SplashScreen.h"
#include "app/TavelinApplication.h"
#include "cycle/AppCore.h"
#include "cycle/MonitorLayout.h"
#include "cycle/ThreadDownloader.h"
#include "platform/Prompts.h"
#include "platform/SingleInstance.h"
#include "platform/SystemServices.h"
#include "viewer/ViewerWindow.h"

#include <memory>
#include <QDebug>

void initTavelinResources()
{
    Q_INIT_RESOURCE(resources);
}

int runTavelin(TavelinApplication& application, const StartOptions& options)
{
    initTavelinResources();
    const std::unique_ptr<SystemServices> system = createSystemServices();
    Prompts& prompts = system->prompts();

    if (!system->singleInstance().tryAcquire()) {
        const QString message =
            QStringLiteral("Tavelin is already running. (Check your Task Bar and Task Tray.)");
        qInfo().noquote() << message;
        prompts.message(message);
        return 0;
    }

    EffectSoundPlayer sound;
    SplashScreen splash([&sound] { sound.playEagle(); });
    std::unique_ptr<Program> program;
    // Everything after the splash, on the event loop: the splash sequence and the main window's
    // creation run on timers, and start-up goes on where each ends.
    const auto createProgram = [&] {
        application.setApplicationName(QStringLiteral("Tavelin"));
        application.setWindowIcon(QIcon(QStringLiteral(":/icons/tavelin-32.png")));
        // The program lives in the tray: hiding the main window there must not end it.
        application.setQuitOnLastWindowClosed(false);

        program = std::make_unique<Program>(ProgramServices{
            .core = {.prompts = &prompts,
                     .credentials = &system->credentials(),
                     .desktop = &system->desktop(),
                     .sound = &sound,
                     .makeDownloader = [](Logs& logs) { return std::make_unique<ThreadDownloader>(logs); },
                     .dataFolder = system->documentsFolder(),
                     .monitors = &MonitorLayout::connectedMonitors},
            .shell = &system->shell(),
            .autostart = &system->autostart(),
            .windowStart = &system->windowStart()});
        MainWindow& mainWindow = program->mainWindow();
        if (options.showSplash) {
            splash.setMainWindow(&mainWindow);
        } else if (!options.startMinimized) {
            // Without the splash's hand-over the window shows at once and fades in while it comes up.
            mainWindow.show();
        }
        const bool startMinimized = options.startMinimized;
        program->runCreationSequence(
            startMinimized ? Program::WindowStart::Minimized : Program::WindowStart::Shown,
            [&splash, &program, startMinimized] {
                MainWindow& window = program->mainWindow();
                window.registerWindows({&splash, &window, &program->viewer(), &program->credits()});
                window.setEnabled(true);
                if (startMinimized) {
                    window.startMinimized();
                }
                program->core().runCycle();
                // The splash's hand-over normally showed it already, during the fade-in.
                if (!startMinimized && !window.isVisible()) {
                    window.show();
                }
            });
    };
    if (options.showSplash) {
        QObject::connect(&splash, &SplashScreen::sequenceFinished, &splash, createProgram);
        splash.show();
        splash.repaint();
        splash.activateWindow();
        splash.runSequence();
    } else {
        createProgram();
    }
    return application.exec();
}
