/*
 * Runs the main window: the tab pages, status panel, status bar, menus and tray icon, and the
 * objects that do the refreshing. The settings, state and logs it works on reach the pages through
 * a shared PageContext, and the constructor wires the downloader, wallpaper step and archive into
 * a RefreshCycle driven by Timer1. FormCreate fades the window in, picks the data folder, reads
 * the settings file into the pages and decides whether the timer runs. Minimising hides the window
 * to the tray, and the first close request runs FormClose once: it stops the timer, may clear the
 * wallpaper, closes the other registered forms, fades out and quits the event loop.
 */
#include "TForm1.h"

#include "AboutPage.h"
#include "ActivityPage.h"
#include "CustomersPage.h"
#include "DocumentsFolder.h"
#include "HelpLinks.h"
#include "IniFile.h"
#include "ListEditorPage.h"
#include "Pacing.h"
#include "PictureArchive.h"
#include "PictureArchivePage.h"
#include "Prompts.h"
#include "ProxyPassword.h"
#include "ProxySetupPage.h"
#include "RefreshCycle.h"
#include "RefreshTimer.h"
#include "SettingsFile.h"
#include "ShellOpen.h"
#include "SortedCheckList.h"
#include "SourceCatalog.h"
#include "SourceSelectorPage.h"
#include "TavelinApplication.h"
#include "TForm3.h"
#include "Version.h"
#include "WallpaperStep.h"
#include "WebLinks.h"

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

// Fixed size of the client area; the status bar's height is taken off it, leaving 595 by 245 for
// the tabs and the status panel.
constexpr int ClientWidth = 595;
constexpr int ClientHeight = 265;
constexpr int StatusBarHeight = 20;

} // namespace

// The flags give a title bar with system menu, minimise and close buttons, and no maximise button.
// The page context is made before buildFrame because every page takes it, and the refresh cycle is
// made last because it takes the timer, downloader, wallpaper step and archive made before it.
TForm1::TForm1(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("Form1"));
    Timer1 = new RefreshTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The last argument enables Timer1 and runs one refresh at once instead of waiting a full
    // interval.
    m_pageContext = std::make_unique<PageContext>(settings, state, logs, *Timer1, *m_services.prompts,
                                                  *m_services.credentials, *m_services.shell, [this] {
                                                      Timer1->setEnabled(true);
                                                      Timer1Timer();
                                                  });
    buildFrame();
    buildMenus();
    m_downloader = m_services.makeDownloader(logs);
    m_wallpaper = std::make_unique<WallpaperStep>(*m_services.desktop, state, settings, logs);
    m_archive = std::make_unique<PictureArchive>(state, settings, *m_services.prompts, *m_services.sound);
    m_cycle = std::make_unique<RefreshCycle>(state, settings, logs, *Timer1, *m_downloader, *m_wallpaper,
                                             m_viewerSlot, *m_archive);
}

TForm1::~TForm1() = default;

void TForm1::buildFrame()
{
    setWindowTitle(QStringLiteral("Tavelin "));
    setWindowIcon(QIcon(QStringLiteral(":/icons/tavelin-32.png")));
    // Transparent and disabled until start-up; FormCreate's fadeIn raises the opacity.
    setWindowOpacity(0.0);
    setEnabled(false);
    // The pages are laid out in fixed pixels for an 11-pixel font; a larger desktop font would clip them.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(ClientWidth, ClientHeight - StatusBarHeight);
    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tabs take the top 205 pixels and Panel1 the 25 below them.
    PageControl1->setGeometry(0, 0, 592, 205);

    sourceSelector = new SourceSelectorPage(*m_pageContext, PageControl1);
    // The list editor works on the source selector's combobox1, disables Timer1 through its fourth
    // argument and restarts it with a refresh through the context's callback.
    listEditor = new ListEditorPage(
        state, *sourceSelector->combobox1, QString(), [this] { Timer1->setEnabled(false); },
        m_pageContext->startTimerAndRunCycle, PageControl1);
    // Show and close do nothing until attachViewer passes the viewer's own; commitTicks always
    // asks the list editor.
    sourceSelector->setCollaborators({[] {}, [] {}, [this] { return listEditor->commitTicks(); }});
    pictureArchive = new PictureArchivePage(*m_pageContext, PageControl1);
    proxySetup = new ProxySetupPage(*m_pageContext, PageControl1);
    activity = new ActivityPage(logs, PageControl1);
    about = new AboutPage(*m_services.shell, PageControl1);
    customers = new CustomersPage(*m_services.shell, PageControl1);
    PageControl1->addTab(sourceSelector, QStringLiteral("Tavelin Source Selector"));
    PageControl1->addTab(listEditor, QStringLiteral("Tavelin List Editor"));
    PageControl1->addTab(pictureArchive, QStringLiteral("Picture Archive"));
    PageControl1->addTab(proxySetup, QStringLiteral("Proxy Setup"));
    PageControl1->addTab(activity, QStringLiteral("Activity"));
    PageControl1->addTab(about, QStringLiteral("About"));
    PageControl1->addTab(customers, QStringLiteral("Customers"));
    PageControl1->setCurrentIndex(0);

    Panel1 = new QLabel(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 205, 592, 25);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);
    // The panel takes the current status now and each later change through statusChanged.
    showStatus(logs.statusText(), logs.statusColour());
    connect(&logs, &Logs::statusChanged, this, &TForm1::showStatus);

    setCentralWidget(client);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(StatusBarHeight);
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);
    connect(&logs, &Logs::archiveStatusChanged, StatusBar1, [this](const QString& text) {
        // An empty archive status clears the bar instead of showing a blank message.
        if (text.isEmpty()) {
            StatusBar1->clearMessage();
        } else {
            StatusBar1->showMessage(text);
        }
    });
    // The fixed-size constraint keeps the window at its contents' size, so it cannot be resized.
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

void TForm1::buildMenus()
{
    // One caption serves both the tray menu's Exit1 item and the Help menu's visit item, and both
    // open the maker's web site.
    const QString visitCaption = QStringLiteral("&Visit ") + WebLinks::MakerWebAddress;
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ShowTavelin1 = menuItem(PopupMenu1, QStringLiteral("ShowTavelin1"), QStringLiteral("&Show Tavelin"));
    PopupMenu1->addSeparator();
    SendTavelintoTaskTray1 = menuItem(PopupMenu1, QStringLiteral("SendTavelintoTaskTray1"),
                                      QStringLiteral("Send Tavelin to &Task Tray"));
    PopupMenu1->addSeparator();
    Exit1 = menuItem(PopupMenu1, QStringLiteral("Exit1"), visitCaption);
    PopupMenu1->addSeparator();
    Exit2 = menuItem(PopupMenu1, QStringLiteral("Exit2"), QStringLiteral("&Exit"));
    PopupMenu1->addSeparator();
    QuickSnap1 = menuItem(PopupMenu1, QStringLiteral("QuickSnap1"), QStringLiteral("&Quick Snap"));

    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    Help1 = MainMenu1->addMenu(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    TavelinHelp1 = menuItem(Help1, QStringLiteral("TavelinHelp1"), QStringLiteral("Tavelin &Help"));
    TavelinLicenseAgreement1 = menuItem(Help1, QStringLiteral("TavelinLicenseAgreement1"),
                                        QStringLiteral("Tavelin &License Agreement"));
    Help1->addSeparator();
    VisitWebSite1 = menuItem(Help1, QStringLiteral("VisitWebSite1"), visitCaption);
    Credits1 = MainMenu1->addAction(QStringLiteral("Credits"));
    Credits1->setObjectName(QStringLiteral("Credits1"));

    connect(ShowTavelin1, &QAction::triggered, this, &TForm1::ShowTavelin1Click);
    connect(SendTavelintoTaskTray1, &QAction::triggered, this, &TForm1::SendTavelintoTaskTray1Click);
    connect(Exit2, &QAction::triggered, this, &TForm1::Exit2Click);
    connect(QuickSnap1, &QAction::triggered, this, &TForm1::QuickSnap);
    for (QAction* visit : {Exit1, VisitWebSite1}) {
        connect(visit, &QAction::triggered, this, [this] { HelpLinks::openMakerWebSite(*m_services.shell); });
    }
    connect(TavelinHelp1, &QAction::triggered, this,
            [this] { HelpLinks::TavelinHelp1Click(*m_services.shell, *m_services.prompts); });
    connect(TavelinLicenseAgreement1, &QAction::triggered, this,
            [this] { HelpLinks::TavelinLicenseAgreement1Click(*m_services.shell, *m_services.prompts); });

    // The icon is shown only by FormCreate, and only where a system tray exists.
    trayIcon = new QSystemTrayIcon(windowIcon(), this);
    trayIcon->setObjectName(QStringLiteral("TrayIcon"));
    trayIcon->setToolTip(QStringLiteral("Tavelin"));
    connect(trayIcon, &QSystemTrayIcon::activated, this, &TForm1::trayActivated);
}

void TForm1::registerForms(const QList<QWidget*>& forms)
{
    // Each call replaces the list; FormClose closes every form in it except the main window.
    m_forms.clear();
    for (QWidget* form : forms) {
        m_forms.append(form);
    }
}

void TForm1::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A plain click takes a Quick Snap, the context request pops the tray menu at the cursor, and
    // any other reason, such as a double click, is ignored.
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        QuickSnap();
        break;
    case QSystemTrayIcon::Context:
        activateWindow();
        PopupMenu1->popup(QCursor::pos());
        break;
    default:
        break;
    }
}

void TForm1::QuickSnap()
{
    m_archive->QuickSnap();
}

void TForm1::ShowTavelin1Click()
{
    // showNormal brings the window back whether it was hidden or minimised.
    showNormal();
    raise();
    activateWindow();
    Pacing::processPendingEvents();
}

void TForm1::SendTavelintoTaskTray1Click()
{
    // Minimising leads through changeEvent to hidemainform, so the window ends up in the tray.
    showMinimized();
}

void TForm1::hidemainform()
{
    // The tray icon is the way back: no task-bar entry while minimised.
    hide();
}

void TForm1::Exit2Click()
{
    // The window is restored and raised so it is on screen for the closing question and the
    // fade-out.
    showNormal();
    raise();
    activateWindow();
    close();
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Hiding from inside the state change confuses some window managers; hide once it settled.
        QMetaObject::invokeMethod(this, &TForm1::hidemainform, Qt::QueuedConnection);
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Every close request is refused: the first starts FormClose, which ends the program through
    // QCoreApplication::quit, and any later one, including those arriving while FormClose runs
    // pending events, is ignored because m_closing is never cleared.
    if (m_closing) {
        event->ignore();
        return;
    }
    m_closing = true;
    event->ignore();
    FormClose();
}

void TForm1::FormClose()
{
    // The timer stops first so no new refresh starts while closing, and the window is disabled so
    // its pages cannot be used during the question.
    Timer1->setEnabled(false);
    // A cycle waiting for its download gives up once the events stop; none restarts the timer.
    m_cycle->setTerminating();
    setEnabled(false);
    if (m_services.prompts->confirm(
            QStringLiteral("Do you wish to clear your desktop image before closing Tavelin?"))) {
        // A desktop that cannot be reached must not keep the program alive and disabled: the failure
        // is logged and the close goes on.
        try {
            m_wallpaper->ClearDesktopWallpaper();
        } catch (const std::exception& exception) {
            AppException(QString::fromUtf8(exception.what()));
        }
        Pacing::processPendingEvents();
    }
    setWindowTitle(QStringLiteral("Closing.. Please Wait...."));
    Pacing::processPendingEvents();
    // Pending events run between forms, so the loop walks a copy of m_forms; forms already deleted
    // read as null, and the main window, named Form1, is skipped because it is the one closing.
    const QList<QPointer<QWidget>> forms = m_forms;
    for (const QPointer<QWidget>& form : forms) {
        Pacing::processPendingEvents();
        if (form && form->objectName() != QLatin1String("Form1")) {
            form->close();
        }
    }
    fadeOut();
    trayIcon->hide();
    // m_closed marks the close as finished before the event loop is asked to quit.
    m_closed = true;
    QCoreApplication::quit();
}

void TForm1::fadeOut()
{
    // 26 steps from 255 down to 5, 50 ms apart, so the fade takes about 1.3 seconds plus event
    // time and leaves the window at opacity 5/255.
    for (int alpha = 255; alpha > 1; alpha -= 10) {
        setWindowOpacity(alpha / 255.0);
        Pacing::processPendingEvents();
        Pacing::pause(50);
    }
}

void TForm1::showStatus(const QString& text, StatusColour colour)
{
    // The background follows the status colour; the text is always black.
    Panel1->setText(text);
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, statusColourValue(colour));
    palette.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(palette);
}

QString TForm1::versionText()
{
    return QStringLiteral("Version: %1.%2.%3.%4")
        .arg(Version::Major)
        .arg(Version::Minor)
        .arg(Version::Release)
        .arg(Version::Build);
}

void TForm1::AppException(const QString& message)
{
    // Each error line gets a time stamp and goes only to the log, not to a prompt.
    logs.AddErrorLine(timeStamp() + message);
}

void TForm1::Timer1Timer()
{
    // The page context's start-and-run callback calls this directly; the refresh itself is the
    // cycle's.
    m_cycle->Timer1Timer();
}

void TForm1::attachViewer(TForm3& viewer)
{
    // The viewer is recorded in m_viewerSlot, which the refresh cycle was given, and the source
    // selector's show and close now act on it; the lambdas hold a reference, so the viewer must
    // outlive their use.
    m_viewerSlot.viewer = &viewer;
    sourceSelector->setCollaborators({[&viewer] { viewer.show(); }, [&viewer] { viewer.close(); },
                                      [this] { return listEditor->commitTicks(); }});
}

void TForm1::fadeIn()
{
    // 26 steps from 0 to 250, 50 ms apart; 250/255 is just under full, so the opacity is set to
    // 1.0 at the end.
    for (int alpha = 0; alpha <= 250; alpha += 10) {
        setWindowOpacity(alpha / 255.0);
        Pacing::processPendingEvents();
        Pacing::pause(50);
    }
    setWindowOpacity(1.0);
}

void TForm1::FormCreate()
{
    // step records how far start-up got: a failure while it is below 3, that is while setting the
    // version text, goes to a message prompt, and any later failure goes to the error log through
    // AppException.
    int step = 0;
    try {
        step = 1;
        about->Label20->setText(versionText());
        step = 3;
        if (auto* application = qobject_cast<TavelinApplication*>(QCoreApplication::instance())) {
            // From here on, exceptions the application reports go to the error log.
            application->setExceptionHook([this](const QString& message) { AppException(message); });
        }
        step = 4;
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            trayIcon->show();
        }
        step = 5;
        fadeIn();
        step = 6;
        // An empty data folder from the services means the system data folder; otherwise the
        // folder is derived from the given documents folder.
        state.DataFolder = m_services.dataFolder.isEmpty() ? systemDataFolder()
                                                           : documentsDataFolder(m_services.dataFolder, {});
        step = 7;
        // The settings are read before applyStartState copies them into the pages, and decideTimer
        // reads them afterwards.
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
            AppException(message);
        }
    }
}

void TForm1::readSettingsFile()
{
    const IniFile file(state.DataFolder + SettingsFile::fileName);
    settings = SettingsFile::readSettings(file);
    // Only the spin box is clamped to 1..3600: a stored 0 shows as 1 and 7200 as 3600, while
    // settings.Refresh keeps the stored value.
    sourceSelector->SpinEdit1->setValue(std::clamp<std::int32_t>(settings.Refresh, 1, 3600));
    // The password comes from the credential store, with the settings file's legacy password
    // passed in; the loaded password is used either way, and a load error is only logged.
    const ProxyPassword::PasswordLoad password = ProxyPassword::loadProxyPassword(
        *m_services.credentials, SettingsFile::readLegacyProxyPassword(file));
    settings.Proxypassword = password.password;
    if (!password.error.isEmpty()) {
        logs.AddErrorLine(timeStamp() + password.error);
    }
}

void TForm1::applyStartState()
{
    // Desktop boxes: any value but "0" counts as chosen.
    const bool onDesktop = settings.displayondesktop != QLatin1String("0");
    // CheckBox2 is enabled only when the desktop is chosen, and CheckBox5's click handler runs so
    // the page follows the new tick.
    sourceSelector->CheckBox2->setEnabled(onDesktop);
    sourceSelector->CheckBox5->setChecked(onDesktop);
    sourceSelector->CheckBox5Click();

    listEditor->setDataFolder(state.DataFolder);
    // The stored selection line is read before the ticks are cleared, and is restored at the end
    // only after loadCatalog has filled the list.
    const QString selectionLine = SourceCatalog::readSelectionLine(listEditor->selectionPath());
    state.FirstShow = 1;
    listEditor->Ticked.clear();

    pictureArchive->Edit1->setText(settings.ArchivePath);
    proxySetup->Edit2->setText(settings.Proxyserver);
    proxySetup->Edit3->setText(settings.Proxyuser);
    proxySetup->Edit4->setText(settings.Proxypassword);
    proxySetup->Edit5->setText(settings.Proxyport);

    sourceSelector->CheckBox4->setChecked(settings.displayinfloatingwindow == QLatin1String("1"));
    // Picturearchive "1" ticks the box and shows the archive path in the status bar, "0" disables
    // the path field and clears that status, and any other value enables the field without ticking
    // the box.
    if (settings.Picturearchive == QLatin1String("1")) {
        pictureArchive->CheckBox3->setChecked(true);
        logs.SetArchiveStatus(QStringLiteral("Pictures are being archived to: ") + settings.ArchivePath);
    }
    if (settings.Imageexpand == QLatin1String("1")) {
        // CheckBox2 is ticked only for "1"; otherwise it is left as it was.
        sourceSelector->CheckBox2->setChecked(true);
    }
    if (settings.Picturearchive == QLatin1String("0")) {
        pictureArchive->Edit1->setEnabled(false);
        logs.SetArchiveStatus(QString());
    } else {
        pictureArchive->Edit1->setEnabled(true);
    }

    // CheckBox1Click runs in both branches so the proxy page follows the tick.
    if (settings.Useproxy == QLatin1String("1")) {
        proxySetup->CheckBox1->setChecked(true);
        proxySetup->CheckBox1Click();
    } else {
        proxySetup->CheckBox1->setChecked(false);
        proxySetup->CheckBox1Click();
        // Any value other than "1" counts as no proxy: the settings in memory drop server, user,
        // password and port, and Useproxy becomes "0".
        settings.Useproxy = QStringLiteral("0");
        settings.Proxyserver.clear();
        settings.Proxyuser.clear();
        settings.Proxypassword.clear();
        settings.Proxyport.clear();
    }

    listEditor->loadCatalog();
    listEditor->restoreSelection(selectionLine);
}

void TForm1::decideTimer()
{
    // Any of the three outputs not "0" starts the timer.
    const bool anyOutput = settings.displayondesktop != QLatin1String("0") ||
                           settings.displayinfloatingwindow != QLatin1String("0") ||
                           settings.Picturearchive != QLatin1String("0");
    if (anyOutput) {
        // The seconds are widened to 64 bits before multiplying, so 3600 gives 3,600,000 ms and
        // large stored values cannot overflow an int.
        Timer1->setInterval(static_cast<std::int64_t>(settings.Refresh) * 1000);
        Timer1->setEnabled(true);
    } else {
        // With no output chosen the timer stays off and the status turns red.
        Timer1->setEnabled(false);
        logs.SetStatus(QStringLiteral("No display or archiving selected"), StatusColour::Red);
    }
}
