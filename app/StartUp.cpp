#include "StartUp.h"

#include "DownloadWorker.h"
#include "EffectSoundPlayer.h"
#include "linux/KeychainCredentialStore.h"
#include "Prompts.h"
#include "ShellOpen.h"
#include "SingleInstance.h"
#include "SourceSelectorPage.h"
#include "SystemDesktop.h"
#include "TavelinApplication.h"
#include "TCredits.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"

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
    TForm2 splash([&sound] { sound.playEagle(); });
    splash.show();
    splash.repaint();
    splash.activateWindow();
    splash.FormActivate();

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

    TForm1 Form1(services);
    splash.setMainWindow(&Form1);
    Form1.FormCreate();

    TForm3 Form3(Form1.state, Form1.settings, Form1.logs);
    Form1.attachViewer(Form3);
    QObject::connect(&Form3, &TForm3::quickSnapRequested, &Form1, &TForm1::QuickSnap);
    QObject::connect(&Form3, &TForm3::closedByUser, &Form1,
                     [&Form1] { Form1.sourceSelector->CheckBox4->setChecked(false); });
    TCredits Credits;
    QObject::connect(Form1.Credits1, &QAction::triggered, &Credits, &TCredits::Credits1Click);
    Form1.registerForms({&splash, &Form1, &Form3, &Credits});

    Form1.setEnabled(true);
    Form1.Timer1Timer();
    // The window can be closed while the first cycle waits for its download, before the event loop
    // runs: a quit then has no loop to end, so the program ends here.
    if (Form1.hasClosed()) {
        return 0;
    }

    // The splash's hand-over normally showed it already, during the fade-in of the main window.
    if (!Form1.isVisible()) {
        Form1.show();
    }
    return application.exec();
}
