#include "app/StartUp.h"

#include "app/CreditsWindow.h"
#include "app/EffectSoundPlayer.h"
#include "app/MainWindow.h"
#include "app/SourceSelectorPage.h"
#include "app/SplashScreen.h"
#include "app/TavelinApplication.h"
#include "cycle/ThreadDownloader.h"
#include "platform/linux/KeychainCredentialStore.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"
#include "platform/SingleInstance.h"
#include "platform/SystemDesktop.h"
#include "viewer/ViewerWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>

void initTavelinResources()
{
    Q_INIT_RESOURCE(resources);
}

int runTavelin(TavelinApplication& application)
{
    initTavelinResources();
    DialogPrompts prompts;

    SingleInstance instance;
    if (!instance.tryAcquire()) {
        const QString message =
            QStringLiteral("Tavelin is already running. (Check your Task Bar and Task Tray.)");
        qInfo().noquote() << message;
        prompts.message(message);
        return 0;
    }

    EffectSoundPlayer sound;
    SplashScreen splash([&sound] { sound.playEagle(); });
    splash.show();
    splash.repaint();
    splash.activateWindow();
    splash.runSequence();

    application.setApplicationName(QStringLiteral("Tavelin"));
    application.setWindowIcon(QIcon(QStringLiteral(":/icons/tavelin-32.png")));
    // The program lives in the tray: hiding the main window there must not end it.
    application.setQuitOnLastWindowClosed(false);

    KeychainCredentialStore credentials;
    const std::unique_ptr<DesktopServiceFactory> desktop = createSystemDesktopFactory();
    DesktopShellOpen shell;

    MainWindowServices services;
    services.prompts = &prompts;
    services.credentials = &credentials;
    services.desktop = desktop.get();
    services.shell = &shell;
    services.sound = &sound;
    services.makeDownloader = [](Logs& logs) { return std::make_unique<ThreadDownloader>(logs); };

    MainWindow mainWindow(services);
    splash.setMainWindow(&mainWindow);
    mainWindow.runCreationSequence();

    ViewerWindow viewer(mainWindow.state, mainWindow.settings, mainWindow.logs);
    mainWindow.attachViewer(viewer);
    QObject::connect(&viewer, &ViewerWindow::quickSnapRequested, &mainWindow, &MainWindow::quickSnap);
    QObject::connect(&viewer, &ViewerWindow::closedByUser, &mainWindow,
                     [&mainWindow] { mainWindow.sourceSelector->displayInWindowBox->setChecked(false); });
    CreditsWindow credits;
    QObject::connect(mainWindow.creditsAction, &QAction::triggered, &credits, &CreditsWindow::openCredits);
    mainWindow.registerWindows({&splash, &mainWindow, &viewer, &credits});

    mainWindow.setEnabled(true);
    mainWindow.runCycle();
    // The window can be closed while the first cycle waits for its download, before the event loop
    // runs: a quit then has no loop to end, so the program ends here.
    if (mainWindow.hasClosed()) {
        return 0;
    }

    // The splash's hand-over normally showed it already, during the fade-in of the main window.
    if (!mainWindow.isVisible()) {
        mainWindow.show();
    }
    return application.exec();
}
