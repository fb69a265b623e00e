#include "app/StartUp.h"

#include "app/CommandLine.h"
#include "app/CreditsWindow.h"
#include "app/EffectSoundPlayer.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/SplashScreen.h"
#include "app/TavelinApplication.h"
#include "cycle/AppCore.h"
#include "cycle/ThreadDownloader.h"
#include "platform/Prompts.h"
#include "platform/SingleInstance.h"
#include "platform/SystemServices.h"
#include "viewer/ViewerWindow.h"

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
    if (options.showSplash) {
        splash.show();
        splash.repaint();
        splash.activateWindow();
        splash.runSequence();
    }

    application.setApplicationName(QStringLiteral("Tavelin"));
    application.setWindowIcon(QIcon(QStringLiteral(":/icons/tavelin-32.png")));
    // The program lives in the tray: hiding the main window there must not end it.
    application.setQuitOnLastWindowClosed(false);

    Program program(ProgramServices{
        .core = {.prompts = &prompts,
                 .credentials = &system->credentials(),
                 .desktop = &system->desktop(),
                 .sound = &sound,
                 .makeDownloader = [](Logs& logs) { return std::make_unique<ThreadDownloader>(logs); },
                 .dataFolder = system->documentsFolder()},
        .shell = &system->shell(),
        .autostart = &system->autostart(),
        .windowStart = &system->windowStart()});
    MainWindow& mainWindow = program.mainWindow();
    if (options.showSplash) {
        splash.setMainWindow(&mainWindow);
    } else if (!options.startMinimized) {
        // Without the splash's hand-over the window shows at once and fades in while it comes up.
        mainWindow.show();
    }
    program.runCreationSequence(options.startMinimized ? Program::WindowStart::Minimized
                                                       : Program::WindowStart::Shown);

    mainWindow.registerWindows({&splash, &mainWindow, &program.viewer(), &program.credits()});

    mainWindow.setEnabled(true);
    if (options.startMinimized) {
        mainWindow.startMinimized();
    }
    // The first cycle fetches once the event loop runs.
    program.core().runCycle();
    // The window can be closed while start-up's fades run, before the event loop runs: a quit then
    // has no loop to end, so the program ends here.
    if (mainWindow.hasClosed()) {
        return 0;
    }

    // The splash's hand-over normally showed it already, during the fade-in of the main window.
    if (!options.startMinimized && !mainWindow.isVisible()) {
        mainWindow.show();
    }
    return application.exec();
}
