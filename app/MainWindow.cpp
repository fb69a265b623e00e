#include "app/MainWindow.h"

#include "app/AboutPage.h"
#include "app/ActivityPage.h"
#include "app/CustomersPage.h"
#include "app/HelpLinks.h"
#include "app/ListEditorPage.h"
#include "app/PictureArchivePage.h"
#include "app/ProxySetupPage.h"
#include "app/SortedCheckList.h"
#include "app/SourceSelectorPage.h"
#include "app/TavelinApplication.h"
#include "app/WebLinks.h"
#include "config/IniFile.h"
#include "config/ProxyPassword.h"
#include "config/SettingsFile.h"
#include "config/SourceCatalog.h"
#include "cycle/PictureArchive.h"
#include "cycle/RefreshCycle.h"
#include "cycle/RefreshTimer.h"
#include "cycle/WallpaperStep.h"
#include "platform/DocumentsFolder.h"
#include "platform/Pacing.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"
#include "platform/Version.h"
#include "viewer/ViewerWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

constexpr int ClientWidth = 595;
constexpr int ClientHeight = 265;
constexpr int StatusBarHeight = 20;

} // namespace

MainWindow::MainWindow(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("mainWindow"));
    refreshTimer = new RefreshTimer(this);
    refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    m_pageContext = std::make_unique<PageContext>(settings, state, logs, *refreshTimer, *m_services.prompts,
                                                  *m_services.credentials, *m_services.shell, [this] {
                                                      refreshTimer->setEnabled(true);
                                                      runCycle();
                                                  });
    buildFrame();
    buildMenus();
    m_downloader = m_services.makeDownloader(logs);
    m_wallpaper = std::make_unique<WallpaperStep>(*m_services.desktop, state, settings, logs);
    m_archive = std::make_unique<PictureArchive>(state, settings, *m_services.prompts, *m_services.sound);
    m_cycle = std::make_unique<RefreshCycle>(state, settings, logs, *refreshTimer, *m_downloader,
                                             *m_wallpaper, m_viewerSlot, *m_archive);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildFrame()
{
    setWindowTitle(QStringLiteral("Tavelin "));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tavelin-32.png")));
    setWindowOpacity(0.0);
    setEnabled(false);
    // The pages are laid out in fixed pixels for an 11-pixel font; a larger desktop font would clip them.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(ClientWidth, ClientHeight - StatusBarHeight);
    pages = new QTabWidget(client);
    pages->setObjectName(QStringLiteral("pages"));
    pages->setGeometry(0, 0, 592, 205);

    sourceSelector = new SourceSelectorPage(*m_pageContext, pages);
    listEditor = new ListEditorPage(
        state, *sourceSelector->sourceList, QString(), [this] { refreshTimer->setEnabled(false); },
        m_pageContext->startTimerAndRunCycle, pages);
    sourceSelector->setCollaborators({[] {}, [] {}, [this] { return listEditor->commitTicks(); }});
    pictureArchive = new PictureArchivePage(*m_pageContext, pages);
    proxySetup = new ProxySetupPage(*m_pageContext, pages);
    activity = new ActivityPage(logs, pages);
    about = new AboutPage(*m_services.shell, pages);
    customers = new CustomersPage(*m_services.shell, pages);
    pages->addTab(sourceSelector, QStringLiteral("Tavelin Source Selector"));
    pages->addTab(listEditor, QStringLiteral("Tavelin List Editor"));
    pages->addTab(pictureArchive, QStringLiteral("Picture Archive"));
    pages->addTab(proxySetup, QStringLiteral("Proxy Setup"));
    pages->addTab(activity, QStringLiteral("Activity"));
    pages->addTab(about, QStringLiteral("About"));
    pages->addTab(customers, QStringLiteral("Customers"));
    pages->setCurrentIndex(0);

    statusPanel = new QLabel(client);
    statusPanel->setObjectName(QStringLiteral("statusPanel"));
    statusPanel->setGeometry(0, 205, 592, 25);
    statusPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusPanel->setAlignment(Qt::AlignCenter);
    statusPanel->setAutoFillBackground(true);
    showStatus(logs.statusText(), logs.statusColour());
    connect(&logs, &Logs::statusChanged, this, &MainWindow::showStatus);

    setCentralWidget(client);
    archiveStatusBar = new QStatusBar(this);
    archiveStatusBar->setObjectName(QStringLiteral("archiveStatusBar"));
    archiveStatusBar->setFixedHeight(StatusBarHeight);
    archiveStatusBar->setSizeGripEnabled(false);
    setStatusBar(archiveStatusBar);
    connect(&logs, &Logs::archiveStatusChanged, archiveStatusBar, [this](const QString& text) {
        if (text.isEmpty()) {
            archiveStatusBar->clearMessage();
        } else {
            archiveStatusBar->showMessage(text);
        }
    });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

namespace {

QAction* menuItem(QMenu* menu, const QString& objectName, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(objectName);
    return action;
}

} // namespace

void MainWindow::buildMenus()
{
    const QString visitCaption = QStringLiteral("&Visit ") + WebLinks::MakerWebAddress;
    trayMenu = new QMenu(this);
    trayMenu->setObjectName(QStringLiteral("trayMenu"));
    showAction = menuItem(trayMenu, QStringLiteral("showAction"), QStringLiteral("&Show Tavelin"));
    trayMenu->addSeparator();
    sendToTrayAction =
        menuItem(trayMenu, QStringLiteral("sendToTrayAction"), QStringLiteral("Send Tavelin to &Task Tray"));
    trayMenu->addSeparator();
    trayVisitWebSiteAction = menuItem(trayMenu, QStringLiteral("trayVisitWebSiteAction"), visitCaption);
    trayMenu->addSeparator();
    exitAction = menuItem(trayMenu, QStringLiteral("exitAction"), QStringLiteral("&Exit"));
    trayMenu->addSeparator();
    quickSnapAction = menuItem(trayMenu, QStringLiteral("quickSnapAction"), QStringLiteral("&Quick Snap"));

    QMenuBar* mainMenu = menuBar();
    mainMenu->setObjectName(QStringLiteral("mainMenu"));
    helpMenu = mainMenu->addMenu(QStringLiteral("Help"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    helpAction = menuItem(helpMenu, QStringLiteral("helpAction"), QStringLiteral("Tavelin &Help"));
    licenceAction =
        menuItem(helpMenu, QStringLiteral("licenceAction"), QStringLiteral("Tavelin &License Agreement"));
    helpMenu->addSeparator();
    visitWebSiteAction = menuItem(helpMenu, QStringLiteral("visitWebSiteAction"), visitCaption);
    creditsAction = mainMenu->addAction(QStringLiteral("Credits"));
    creditsAction->setObjectName(QStringLiteral("creditsAction"));

    connect(showAction, &QAction::triggered, this, &MainWindow::showFromTray);
    connect(sendToTrayAction, &QAction::triggered, this, &MainWindow::sendToTray);
    connect(exitAction, &QAction::triggered, this, &MainWindow::exitProgram);
    connect(quickSnapAction, &QAction::triggered, this, &MainWindow::quickSnap);
    for (QAction* visit : {trayVisitWebSiteAction, visitWebSiteAction}) {
        connect(visit, &QAction::triggered, this, [this] { HelpLinks::openMakerWebSite(*m_services.shell); });
    }
    connect(helpAction, &QAction::triggered, this,
            [this] { HelpLinks::openHelp(*m_services.shell, *m_services.prompts); });
    connect(licenceAction, &QAction::triggered, this,
            [this] { HelpLinks::openLicence(*m_services.shell, *m_services.prompts); });

    trayIcon = new QSystemTrayIcon(windowIcon(), this);
    trayIcon->setObjectName(QStringLiteral("trayIcon"));
    trayIcon->setToolTip(QStringLiteral("Tavelin"));
    connect(trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::trayActivated);
}

void MainWindow::registerWindows(const QList<QWidget*>& forms)
{
    m_forms.clear();
    for (QWidget* form : forms) {
        m_forms.append(form);
    }
}

void MainWindow::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        quickSnap();
        break;
    case QSystemTrayIcon::Context:
        activateWindow();
        trayMenu->popup(QCursor::pos());
        break;
    default:
        break;
    }
}

void MainWindow::quickSnap()
{
    m_archive->quickSnap();
}

void MainWindow::showFromTray()
{
    showNormal();
    raise();
    activateWindow();
    Pacing::processPendingEvents();
}

void MainWindow::sendToTray()
{
    showMinimized();
}

void MainWindow::hideIntoTray()
{
    // The tray icon is the way back: no task-bar entry while minimised.
    hide();
}

void MainWindow::exitProgram()
{
    showNormal();
    raise();
    activateWindow();
    close();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Hiding from inside the state change confuses some window managers; hide once it settled.
        QMetaObject::invokeMethod(this, &MainWindow::hideIntoTray, Qt::QueuedConnection);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->ignore();
    runCloseSequence();
}

void MainWindow::runCloseSequence()
{
    refreshTimer->setEnabled(false);
    // A cycle waiting for its download gives up once the events stop; none restarts the timer.
    m_cycle->setTerminating();
    setEnabled(false);
    if (m_services.prompts->confirm(
            QStringLiteral("Do you wish to clear your desktop image before closing Tavelin?"))) {
        // A desktop that cannot be reached must not keep the program alive and disabled: the failure
        // is logged and the close goes on.
        try {
            m_wallpaper->clearDesktopWallpaper();
        } catch (const std::exception& exception) {
            reportException(QString::fromUtf8(exception.what()));
        }
        Pacing::processPendingEvents();
    }
    setWindowTitle(QStringLiteral("Closing.. Please Wait...."));
    Pacing::processPendingEvents();
    const QList<QPointer<QWidget>> forms = m_forms;
    for (const QPointer<QWidget>& form : forms) {
        Pacing::processPendingEvents();
        if (form && form->objectName() != QLatin1String("mainWindow")) {
            form->close();
        }
    }
    fadeOut();
    trayIcon->hide();
    m_closed = true;
    QCoreApplication::quit();
}

void MainWindow::fadeOut()
{
    for (int alpha = 255; alpha > 1; alpha -= 10) {
        setWindowOpacity(alpha / 255.0);
        Pacing::processPendingEvents();
        Pacing::pause(50);
    }
}

void MainWindow::showStatus(const QString& text, StatusColour colour)
{
    statusPanel->setText(text);
    QPalette palette = statusPanel->palette();
    palette.setColor(QPalette::Window, statusColourValue(colour));
    palette.setColor(QPalette::WindowText, Qt::black);
    statusPanel->setPalette(palette);
}

QString MainWindow::versionText()
{
    return QStringLiteral("Version: %1.%2.%3.%4")
        .arg(Version::Major)
        .arg(Version::Minor)
        .arg(Version::Release)
        .arg(Version::Build);
}

void MainWindow::reportException(const QString& message)
{
    logs.addErrorLine(timeStamp() + message);
}

void MainWindow::runCycle()
{
    m_cycle->runCycle();
}

void MainWindow::attachViewer(ViewerWindow& viewer)
{
    m_viewerSlot.viewer = &viewer;
    sourceSelector->setCollaborators({[&viewer] { viewer.show(); }, [&viewer] { viewer.close(); },
                                      [this] { return listEditor->commitTicks(); }});
}

void MainWindow::fadeIn()
{
    for (int alpha = 0; alpha <= 250; alpha += 10) {
        setWindowOpacity(alpha / 255.0);
        Pacing::processPendingEvents();
        Pacing::pause(50);
    }
    setWindowOpacity(1.0);
}

void MainWindow::runCreationSequence()
{
    int step = 0;
    try {
        step = 1;
        about->versionLabel->setText(versionText());
        step = 3;
        if (auto* application = qobject_cast<TavelinApplication*>(QCoreApplication::instance())) {
            application->setExceptionHook([this](const QString& message) { reportException(message); });
        }
        step = 4;
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            trayIcon->show();
        }
        step = 5;
        fadeIn();
        step = 6;
        state.dataFolder = m_services.dataFolder.isEmpty() ? systemDataFolder()
                                                           : documentsDataFolder(m_services.dataFolder, {});
        step = 7;
        readSettingsFile();
        applyStartState();
        Pacing::processPendingEvents();
        step = 20;
        decideTimer();
    } catch (const std::exception& exception) {
        const QString message = QString::fromUtf8(exception.what());
        if (step < 3) {
            m_services.prompts->message(message);
        } else {
            reportException(message);
        }
    }
}

void MainWindow::readSettingsFile()
{
    const IniFile file(state.dataFolder + SettingsFile::fileName);
    settings = SettingsFile::readSettings(file);
    sourceSelector->refreshIntervalBox->setValue(std::clamp<std::int32_t>(settings.refreshSeconds, 1, 3600));
    const ProxyPassword::PasswordLoad password = ProxyPassword::loadProxyPassword(
        *m_services.credentials, SettingsFile::readLegacyProxyPassword(file));
    settings.proxyPassword = password.password;
    if (!password.error.isEmpty()) {
        logs.addErrorLine(timeStamp() + password.error);
    }
}

void MainWindow::applyStartState()
{
    // Desktop boxes: any value but "0" counts as chosen.
    const bool onDesktop = settings.displayOnDesktop != QLatin1String("0");
    sourceSelector->fullScreenOnDesktopBox->setEnabled(onDesktop);
    sourceSelector->displayOnDesktopBox->setChecked(onDesktop);
    sourceSelector->updateFullScreenBox();

    listEditor->setDataFolder(state.dataFolder);
    const QString selectionLine = SourceCatalog::readSelectionLine(listEditor->selectionPath());
    state.firstShow = true;
    listEditor->tickedEntries.clear();

    pictureArchive->archiveFolderEdit->setText(settings.archivePath);
    proxySetup->proxyServerEdit->setText(settings.proxyServer);
    proxySetup->proxyUserEdit->setText(settings.proxyUser);
    proxySetup->proxyPasswordEdit->setText(settings.proxyPassword);
    proxySetup->proxyPortEdit->setText(settings.proxyPort);

    sourceSelector->displayInWindowBox->setChecked(settings.displayInWindow == QLatin1String("1"));
    if (settings.archivePictures == QLatin1String("1")) {
        pictureArchive->archivePicturesBox->setChecked(true);
        logs.setArchiveStatus(QStringLiteral("Pictures are being archived to: ") + settings.archivePath);
    }
    if (settings.fullScreenOnDesktop == QLatin1String("1")) {
        sourceSelector->fullScreenOnDesktopBox->setChecked(true);
    }
    if (settings.archivePictures == QLatin1String("0")) {
        pictureArchive->archiveFolderEdit->setEnabled(false);
        logs.setArchiveStatus(QString());
    } else {
        pictureArchive->archiveFolderEdit->setEnabled(true);
    }

    if (settings.useProxy == QLatin1String("1")) {
        proxySetup->useProxyBox->setChecked(true);
        proxySetup->updateProxyBoxes();
    } else {
        proxySetup->useProxyBox->setChecked(false);
        proxySetup->updateProxyBoxes();
        settings.useProxy = QStringLiteral("0");
        settings.proxyServer.clear();
        settings.proxyUser.clear();
        settings.proxyPassword.clear();
        settings.proxyPort.clear();
    }

    listEditor->loadCatalog();
    listEditor->restoreSelection(selectionLine);
}

void MainWindow::decideTimer()
{
    const bool anyOutput = settings.displayOnDesktop != QLatin1String("0") ||
                           settings.displayInWindow != QLatin1String("0") ||
                           settings.archivePictures != QLatin1String("0");
    if (anyOutput) {
        refreshTimer->setInterval(static_cast<std::int64_t>(settings.refreshSeconds) * 1000);
        refreshTimer->setEnabled(true);
    } else {
        refreshTimer->setEnabled(false);
        logs.setStatus(QStringLiteral("No display or archiving selected"), StatusColour::Red);
    }
}
