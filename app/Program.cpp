/*
 * Builds the program's windows and core, wires their signals together, and runs start-up as an
 * ordered list of creation phases. The viewer is made first, so its pointer is in the core's
 * services before AppCore is built from them; the main window then gets the core and viewer. The
 * first three phases run at once; the rest run as steps of m_creation, two of them waiting on a
 * callback. Any failing phase reports its error, stops the sequence and runs the after-creation
 * callback, which runs at most once however creation ends.
 */
#include "app/Program.h"

#include "app/CreditsWindow.h"
#include "app/ExceptionGuard.h"
#include "app/HelpLinks.h"
#include "app/MainWindow.h"
#include "app/TavelinApplication.h"
#include "app/TrayIcon.h"
#include "app/WindowFade.h"
#include "cycle/AppCore.h"
#include "platform/Prompts.h"
#include "platform/Version.h"
#include "viewer/TimeLapseWindow.h"
#include "viewer/ViewerWindow.h"

#include <exception>
#include <QIcon>
#include <utility>

Program::Program(ProgramServices services) : m_services(std::move(services))
{
    m_viewer = std::make_unique<ViewerWindow>(m_logs, m_services.windowStart);
    // Must precede the AppCore construction on the next line, which reads these services.
    m_services.core.viewer = m_viewer.get();
    m_core = std::make_unique<AppCore>(m_services.core, m_logs);
    m_mainWindow =
        std::make_unique<MainWindow>(*m_core, *m_viewer, *m_services.core.prompts, *m_services.shell,
                                     *m_services.autostart, *m_services.windowStart);
    m_tray = std::make_unique<TrayIcon>(QIcon(QStringLiteral(":/icons/tavelin-32.png")));
    m_credits = std::make_unique<CreditsWindow>();

    MainWindow* window = m_mainWindow.get();
    AppCore* core = m_core.get();
    ViewerWindow* viewer = m_viewer.get();
    QObject::connect(m_tray.get(), &TrayIcon::quickSnapRequested, core, &AppCore::quickSnap);
    QObject::connect(m_tray.get(), &TrayIcon::showRequested, window, &MainWindow::showFromTray);
    QObject::connect(m_tray.get(), &TrayIcon::sendToTrayRequested, window, &MainWindow::sendToTray);
    QObject::connect(m_tray.get(), &TrayIcon::exitRequested, window, &MainWindow::exitProgram);
    QObject::connect(m_tray.get(), &TrayIcon::visitWebSiteRequested, window,
                     [shell = m_services.shell] { HelpLinks::openMakerWebSite(*shell); });
    // The menu closes when the user clicks elsewhere only when the program's window is the active one.
    QObject::connect(m_tray.get(), &TrayIcon::menuOpening, window, [window] { window->activateWindow(); });
    // Closing during start-up stops the creation steps, so phases still pending never run.
    QObject::connect(window, &MainWindow::closeSequenceStarted, &m_creation, &TimedSteps::stop);
    // The tray icon goes away only once the window has faded out.
    QObject::connect(window, &MainWindow::closeSequenceFinished, m_tray.get(), &TrayIcon::hide);
    QObject::connect(m_tray.get(), &TrayIcon::timeLapseRequested, window, [this] { openTimeLapse(); });
    QObject::connect(window, &MainWindow::timeLapseRequested, window, [this] { openTimeLapse(); });
    window->setTrayIconShown([tray = m_tray.get()] { return tray->isShown(); });
    QObject::connect(window, &MainWindow::creditsRequested, m_credits.get(), &CreditsWindow::openCredits);

    QObject::connect(viewer, &ViewerWindow::quickSnapRequested, core, &AppCore::quickSnap);
    QObject::connect(viewer, &ViewerWindow::firstShowDone, core, &AppCore::firstShowDone);
    QObject::connect(viewer, &ViewerWindow::sourceChangeShown, core, &AppCore::sourceChangeShown);
    QObject::connect(viewer, &ViewerWindow::closedByUser, core, &AppCore::viewerClosedByUser);
    QObject::connect(viewer, &ViewerWindow::closedByUser, window, &MainWindow::untickDisplayInWindow);
    QObject::connect(viewer, &ViewerWindow::timeLapseRequested, window, [this] { openTimeLapse(); });
    // Each settings change re-applies showPictureAge to the viewer, keeping it in step with the
    // core's settings.
    QObject::connect(core, &AppCore::settingsChanged, viewer,
                     [core, viewer] { viewer->setShowPictureAge(core->settings().showPictureAge); });
    QObject::connect(viewer, &ViewerWindow::keepEachPicturesProportionsChosen, core, guarded([core, viewer] {
                         core->applyViewerSettings(viewer->keepsEachPicturesProportions());
                     }));
}

Program::~Program() = default;

void Program::runCreationSequence(WindowStart windowStart, std::function<void()> then)
{
    // Kept until finishCreation hands it over; a phase failure may run it before the sequence gets
    // going.
    m_afterCreation = std::move(then);
    // These phases run at once; on failure runPhases has already reported and finished creation,
    // so nothing further is queued.
    if (!runPhases(
            {CreationPhase::ShowVersion, CreationPhase::InstallExceptionHook, CreationPhase::ShowTrayIcon})) {
        return;
    }
    // A minimised start skips the fade-in and shows the window at full opacity.
    if (windowStart == WindowStart::Minimized) {
        setWindowOpacityWhereSupported(*m_mainWindow, 1.0);
    } else {
        addFadeIn(m_creation, *m_mainWindow);
    }
    // The next step runs once the events pending after loading have run. The pages and the timer
    // start from the settings with the proxy password, which the credential store may take a while
    // to give: the user interface goes on meanwhile.
    m_creation.addAwaited([this](const std::function<void()>& passwordKnown) {
        // The step's callback is stored, and ReadSettings hands it to readSettingsFile, which
        // leaves the member empty.
        m_passwordKnown = passwordKnown;
        runPhases({CreationPhase::LocateDataFolder, CreationPhase::ReadSettings});
    });
    m_creation.addAwaited([this](const std::function<void()>& catalogRead) {
        // Handed to readCatalogAhead by the ReadCatalog phase in the same way.
        m_catalogRead = catalogRead;
        runPhases({CreationPhase::ReadCatalog});
    });
    m_creation.add([this] { runPhases({CreationPhase::LoadStartState}); });
    m_creation.add([this] {
        // Only success finishes here; on failure runPhases has finished creation already.
        if (runPhases({CreationPhase::DecideTimer})) {
            finishCreation();
        }
    });
    m_creation.start();
}

bool Program::runPhases(std::initializer_list<CreationPhase> phases)
{
    // Phases run in list order; the first one that throws ends the list, and later phases are
    // skipped.
    for (const CreationPhase phase : phases) {
        try {
            runPhase(phase);
        } catch (const std::exception& exception) {
            const QString message = QString::fromUtf8(exception.what());
            // Before the exception hook is installed nothing would see the error log.
            if (phase == CreationPhase::ShowVersion) {
                m_services.core.prompts->message(message);
            } else {
                m_core->reportError(message);
            }
            // A failure ends creation at once: the steps stop and the after-creation callback
            // runs, and false tells the caller not to go on.
            finishCreation();
            return false;
        }
    }
    return true;
}

void Program::finishCreation()
{
    // Stopping first keeps any queued step from running after creation has ended.
    m_creation.stop();
    // std::exchange empties m_afterCreation before the call, so a second finishCreation finds
    // nothing and the callback runs at most once.
    if (const std::function<void()> then = std::exchange(m_afterCreation, {})) {
        then();
    }
}

void Program::runPhase(CreationPhase phase)
{
    switch (phase) {
    case CreationPhase::ShowVersion:
        m_mainWindow->showVersion(Version::text());
        break;
    case CreationPhase::InstallExceptionHook:
        // The hook is installed only when the application object is a TavelinApplication;
        // otherwise this phase does nothing.
        if (auto* application = qobject_cast<TavelinApplication*>(QCoreApplication::instance())) {
            application->setExceptionHook(
                [core = m_core.get()](const QString& message) { core->reportError(message); });
        }
        break;
    case CreationPhase::ShowTrayIcon:
        m_tray->showWhenTrayAvailable();
        break;
    case CreationPhase::LocateDataFolder:
        m_core->locateDataFolder();
        break;
    case CreationPhase::ReadSettings:
        m_core->readSettingsFile(std::exchange(m_passwordKnown, {}));
        // The viewer takes its two display choices from the settings just read, before the pages
        // load.
        m_viewer->setKeepEachPicturesProportions(m_core->settings().viewerKeepsEachPicturesProportions);
        m_viewer->setShowPictureAge(m_core->settings().showPictureAge);
        break;
    case CreationPhase::ReadCatalog:
        m_mainWindow->readCatalogAhead(std::exchange(m_catalogRead, {}));
        break;
    case CreationPhase::LoadStartState:
        m_mainWindow->loadStartState();
        break;
    case CreationPhase::DecideTimer:
        m_core->decideTimer();
        break;
    }
}

void Program::openTimeLapse()
{
    // The time-lapse window is created on the first request and reused after; each request opens
    // the current archive folder from the settings.
    if (!m_timeLapse) {
        m_timeLapse = std::make_unique<TimeLapseWindow>(m_logs, *m_services.core.prompts);
    }
    m_timeLapse->openFolder(m_core->settings().archivePath, m_mainWindow.get());
}
