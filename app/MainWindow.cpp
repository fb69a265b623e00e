#include "app/MainWindow.h"

#include "app/AboutPage.h"
#include "app/ActivityPage.h"
#include "app/CustomersPage.h"
#include "app/HelpLinks.h"
#include "app/ListEditorPage.h"
#include "app/PageContext.h"
#include "app/PictureArchivePage.h"
#include "app/ProxySetupPage.h"
#include "app/SourceSelectorPage.h"
#include "app/WebLinks.h"
#include "app/WindowFade.h"
#include "cycle/AppCore.h"
#include "pacing/TimedSteps.h"
#include "platform/Prompts.h"
#include "platform/WindowStartState.h"
#include "viewer/WindowFraming.h"

#include <exception>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

MainWindow::MainWindow(AppCore& core, QWidget& viewer, Prompts& prompts, ShellOpen& shell,
                       Autostart& autostart, WindowStartState& windowStart, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_core(core), m_prompts(prompts), m_shell(shell), m_windowStart(windowStart)
{
    setObjectName(QStringLiteral("mainWindow"));
    m_pageContext = std::make_unique<PageContext>(core, prompts, shell, autostart);
    m_closeSequence = new TimedSteps(this);
    buildFrame(viewer);
    buildMenus();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildFrame(QWidget& viewer)
{
    setWindowTitle(QStringLiteral("Tavelin "));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tavelin-32.png")));
    setWindowOpacityWhereSupported(*this, 0.0);
    setEnabled(false);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    m_pages = new QTabWidget(client);
    m_pages->setObjectName(QStringLiteral("pages"));
    // Every tab shows its whole caption: the window is as wide as the tab bar needs.
    m_pages->tabBar()->setUsesScrollButtons(false);
    m_pages->tabBar()->setExpanding(false);

    const Logs& logs = m_core.logs();
    m_sourceSelector = new SourceSelectorPage(*m_pageContext, m_pages);
    m_listEditor = new ListEditorPage(
        m_core.state(), m_core.settings(), [this](const QString& line) { m_core.reportActivity(line); },
        m_sourceSelector->sourceList(), QString(),
        {.holdTimer = [this] { m_core.holdTimer(); },
         .startTimerAndRunCycle = [this] { m_core.startTimerAndRunCycle(); },
         .installSelection = [this](const QStringList& selected) { m_core.installSelection(selected); },
         .restartFirstShow = [this] { m_core.restartFirstShow(); }},
        m_pages);
    m_sourceSelector->setCollaborators({[&viewer] { viewer.show(); }, [&viewer] { viewer.close(); },
                                        [this] { return m_listEditor->commitTicks(); }});
    m_pictureArchive = new PictureArchivePage(*m_pageContext, m_pages);
    m_proxySetup = new ProxySetupPage(*m_pageContext, m_pages);
    m_activity = new ActivityPage(logs, m_pages);
    m_about = new AboutPage(m_shell, m_pages);
    m_customers = new CustomersPage(m_shell, m_pages);
    m_pages->addTab(m_sourceSelector, QStringLiteral("Tavelin Source Selector"));
    m_pages->addTab(m_listEditor, QStringLiteral("Tavelin List Editor"));
    m_pages->addTab(m_pictureArchive, QStringLiteral("Picture Archive"));
    m_pages->addTab(m_proxySetup, QStringLiteral("Proxy Setup"));
    m_pages->addTab(m_activity, QStringLiteral("Activity"));
    m_pages->addTab(m_about, QStringLiteral("About"));
    m_pages->addTab(m_customers, QStringLiteral("Customers"));
    m_pages->setCurrentIndex(0);

    m_statusPanel = new QLabel(client);
    m_statusPanel->setObjectName(QStringLiteral("statusPanel"));
    m_statusPanel->setAccessibleDescription(QStringLiteral("Status"));
    m_statusPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_statusPanel->setAlignment(Qt::AlignCenter);
    m_statusPanel->setAutoFillBackground(true);
    showStatus(logs.statusText(), logs.statusColour());
    connect(&logs, &Logs::statusChanged, this, &MainWindow::showStatus);

    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->addWidget(m_pages, 1);
    clientLayout->addWidget(m_statusPanel);
    setCentralWidget(client);
    auto* archiveStatusBar = new QStatusBar(this);
    archiveStatusBar->setObjectName(QStringLiteral("archiveStatusBar"));
    archiveStatusBar->setSizeGripEnabled(false);
    setStatusBar(archiveStatusBar);
    // The bar's own message is temporary: every status tip, such as the pointer passing over the
    // menu bar, clears it. The archive text lasts until the next one is set, so it is a widget that
    // no message hides.
    m_archiveStatus = new QLabel(logs.archiveStatus(), archiveStatusBar);
    m_archiveStatus->setObjectName(QStringLiteral("archiveStatus"));
    archiveStatusBar->addPermanentWidget(m_archiveStatus, 1);
    connect(&logs, &Logs::archiveStatusChanged, m_archiveStatus, &QLabel::setText);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MainWindow::buildMenus()
{
    QMenuBar* mainMenu = menuBar();
    mainMenu->setObjectName(QStringLiteral("mainMenu"));
    QMenu* helpMenu = mainMenu->addMenu(QStringLiteral("&Help"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    QAction* help = helpMenu->addAction(QStringLiteral("Tavelin &Help"));
    help->setObjectName(QStringLiteral("helpAction"));
    QAction* licence = helpMenu->addAction(QStringLiteral("Tavelin &License Agreement"));
    licence->setObjectName(QStringLiteral("licenceAction"));
    helpMenu->addSeparator();
    QAction* visitWebSite = helpMenu->addAction(QStringLiteral("&Visit ") + WebLinks::MakerWebAddress);
    visitWebSite->setObjectName(QStringLiteral("visitWebSiteAction"));
    QAction* credits = mainMenu->addAction(QStringLiteral("&Credits"));
    credits->setObjectName(QStringLiteral("creditsAction"));
    QAction* timeLapse = mainMenu->addAction(QStringLiteral("&Time-lapse\u2026"));
    timeLapse->setObjectName(QStringLiteral("timeLapseAction"));

    connect(help, &QAction::triggered, this,
            [this] { HelpLinks::openHelp(m_shell, m_prompts, QCoreApplication::applicationDirPath()); });
    connect(licence, &QAction::triggered, this,
            [this] { HelpLinks::openLicence(m_shell, m_prompts, QCoreApplication::applicationDirPath()); });
    connect(visitWebSite, &QAction::triggered, this, [this] { HelpLinks::openMakerWebSite(m_shell); });
    connect(credits, &QAction::triggered, this, &MainWindow::creditsRequested);
    connect(timeLapse, &QAction::triggered, this, &MainWindow::timeLapseRequested);
}

void MainWindow::registerWindows(const QList<QWidget*>& windows)
{
    m_windows.clear();
    for (QWidget* window : windows) {
        m_windows.append(window);
    }
}

void MainWindow::showFromTray()
{
    bringBack();
}

void MainWindow::bringBack()
{
    // Hidden after a minimise, the window would otherwise be mapped minimised now and then, and the
    // window manager's report of that would send it straight back into the tray.
    if (!isVisible() && windowHandle() != nullptr) {
        m_windowStart.forgetMinimizedStart(*windowHandle());
    }
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::sendToTray()
{
    showMinimized();
}

void MainWindow::startMinimized()
{
    if (m_trayIconShown && m_trayIconShown()) {
        return;
    }
    create();
    if (m_windowStart.mapMinimizedWhenShown(*windowHandle())) {
        show();
        return;
    }
    // Qt maps a window that was never shown in the normal state, whatever state it was given: it is
    // minimised once mapped, as the minimise button would.
    show();
    setWindowState(windowState() | Qt::WindowMinimized);
}

void MainWindow::hideIntoTray()
{
    // The tray icon is the way back: no task-bar entry while minimised. Without one the task bar is
    // the only way back, and a hidden window would be lost.
    if (m_trayIconShown && m_trayIconShown()) {
        hide();
    }
}

void MainWindow::exitProgram()
{
    bringBack();
    close();
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!m_placed) {
        m_placed = true;
        placeOnScreen();
        // Only the framed window shows how much room its frame takes: it is fitted again then, while
        // it is still faded out.
        WindowFraming::whenFramed(*this, [this] { placeOnScreen(); });
    }
    QMainWindow::showEvent(event);
}

void MainWindow::placeOnScreen()
{
    const QSize room = WindowFraming::roomInside(*this, screen()->availableGeometry());
    // The layouts size the window for the desktop's font. Where that is more than the work area holds
    // with the frame, the window takes what it holds and the pages share what there is.
    if (sizeHint().width() > room.width() || sizeHint().height() > room.height()) {
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        m_pages->tabBar()->setUsesScrollButtons(true);
        setMinimumSize(0, 0);
        setMaximumSize(room);
        resize(sizeHint().boundedTo(room));
    }
    WindowFraming::placeInsideWorkArea(*this, nullptr);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Until something has the keyboard, Ctrl+Tab and the keys of the page's controls do nothing; the
    // window is disabled while it starts, so this waits until it can take the keyboard. A minimised
    // window is left as it is.
    if ((event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange) &&
        isActiveWindow() && isEnabled() && isVisible() && !isMinimized() && focusWidget() == nullptr) {
        focusFirstControl();
    }
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Hiding from inside the state change confuses some window managers; hide once it settled.
        QMetaObject::invokeMethod(this, &MainWindow::hideIntoTray, Qt::QueuedConnection);
    }
}

void MainWindow::focusFirstControl()
{
    QWidget* page = m_pages->currentWidget();
    for (QWidget* control = page->nextInFocusChain(); page->isAncestorOf(control);
         control = control->nextInFocusChain()) {
        if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled() && control->isVisibleTo(page)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    // The window manager's close button and the tray's Exit stay at hand while the question is
    // asked and while the window fades out: the program ends once, by the sequence that runs.
    if (m_closing) {
        return;
    }
    m_closing = true;
    runCloseSequence();
}

void MainWindow::runCloseSequence()
{
    Q_EMIT closeSequenceStarted();
    m_core.stopForClose();
    setEnabled(false);
    // The one wait of the close that is modal: whether the wallpaper goes decides what the close
    // does next, so nothing of it runs before the user has answered. A desktop without a wallpaper
    // service holds no picture of the program's, so there is nothing to ask.
    if (m_core.whyNoWallpaperService().isEmpty() &&
        m_prompts.confirm(
            QStringLiteral("Do you wish to clear your desktop image before closing Tavelin?"))) {
        // A desktop that cannot be reached must not keep the program alive and disabled: the failure
        // is logged and the close goes on.
        try {
            m_core.clearDesktopWallpaper();
        } catch (const std::exception& exception) {
            m_core.reportError(QString::fromUtf8(exception.what()));
        }
    }
    // Each step below runs once the events pending before it have run.
    m_closeSequence->add([this] { setWindowTitle(QStringLiteral("Closing.. Please Wait....")); });
    for (const QPointer<QWidget>& window : std::as_const(m_windows)) {
        m_closeSequence->add([this, window] {
            if (window && window != this) {
                window->close();
            }
        });
    }
    addFadeOut(*m_closeSequence, *this);
    m_closeSequence->add([this] {
        Q_EMIT closeSequenceFinished();
        // Not quit(): that asks every window to close first, and this one refuses every close but
        // the sequence that has just run.
        QCoreApplication::exit(0);
    });
    m_closeSequence->start();
}

void MainWindow::showStatus(const QString& text, StatusColour colour)
{
    m_statusPanel->setText(text);
    QPalette palette = m_statusPanel->palette();
    palette.setColor(QPalette::Window, statusColourValue(colour));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_statusPanel->setPalette(palette);
}

void MainWindow::showVersion(const QString& versionText)
{
    m_about->showVersion(versionText);
}

void MainWindow::untickDisplayInWindow()
{
    m_sourceSelector->untickDisplayInWindow();
}

void MainWindow::readCatalogAhead(std::function<void()> read)
{
    m_listEditor->setDataFolder(m_core.state().dataFolder);
    m_listEditor->readCatalogAhead(std::move(read));
}

void MainWindow::loadStartState()
{
    const Settings& settings = m_core.settings();
    m_sourceSelector->loadStartState(settings);
    m_listEditor->setDataFolder(m_core.state().dataFolder);
    const QString selectionLine = m_listEditor->readSelectionLine();
    m_core.restartFirstShow();
    m_pictureArchive->loadStartState(settings);
    m_proxySetup->loadStartState(settings);
    m_core.forgetUnusedProxySettings();
    m_listEditor->loadCatalog();
    m_listEditor->restoreSelection(selectionLine);
    m_sourceSelector->showMonitorTicks();
}
