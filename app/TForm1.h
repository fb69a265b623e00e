#pragma once

#include "CycleState.h"
#include "Logs.h"
#include "MainWindowServices.h"
#include "OutputSteps.h"
#include "PageContext.h"
#include "Settings.h"

#include <memory>
#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>

class AboutPage;
class CustomersPage;
class ActivityPage;
class ListEditorPage;
class PictureArchivePage;
class ProxySetupPage;
class QLabel;
class QMenu;
class QAction;
class QStatusBar;
class QTabWidget;
class PictureArchive;
class RefreshCycle;
class RefreshTimer;
class SourceSelectorPage;
class TForm3;
class WallpaperStep;

// The main window: the settings pages, the logs and the program's presence on the desktop. It owns
// the in-memory settings, the cycle state, the logs and the refresh cycle; each page is a class of
// its own.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(MainWindowServices services, QWidget* parent = nullptr);
    ~TForm1() override;

    // The creation sequence: version, tray, hooks, fade-in, settings, catalog, timer decision.
    void FormCreate();

    // The viewer window is created after the main window; the cycle shows pictures in it from then on.
    void attachViewer(TForm3& viewer);

    // The program's windows, in creation order; the close sequence closes every one but this.
    void registerForms(const QList<QWidget*>& forms);

    // The close sequence has run: the program is to end, also where no event loop runs yet.
    bool hasClosed() const { return m_closed; }

    void AppException(const QString& message);
    void Timer1Timer();

    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    void ShowTavelin1Click();
    void SendTavelintoTaskTray1Click();
    void Exit2Click();
    void QuickSnap();
    void hidemainform();

    static QString versionText();

    // The fields shared by the cycle, the worker, the outputs and the pages.
    Settings settings;
    CycleState state;
    Logs logs;

    QTabWidget* PageControl1 = nullptr;
    SourceSelectorPage* sourceSelector = nullptr;
    ListEditorPage* listEditor = nullptr;
    PictureArchivePage* pictureArchive = nullptr;
    ProxySetupPage* proxySetup = nullptr;
    ActivityPage* activity = nullptr;
    AboutPage* about = nullptr;
    CustomersPage* customers = nullptr;
    QLabel* Panel1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    RefreshTimer* Timer1 = nullptr;
    QSystemTrayIcon* trayIcon = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* ShowTavelin1 = nullptr;
    QAction* SendTavelintoTaskTray1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Exit2 = nullptr;
    QAction* QuickSnap1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* TavelinHelp1 = nullptr;
    QAction* TavelinLicenseAgreement1 = nullptr;
    QAction* VisitWebSite1 = nullptr;
    QAction* Credits1 = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();
    void fadeOut();
    void buildFrame();
    void buildMenus();
    void showStatus(const QString& text, StatusColour colour);
    void fadeIn();
    void readSettingsFile();
    void applyStartState();
    void decideTimer();

    // Stands in for the viewer window until start-up has created it.
    struct ViewerSlot final : ViewerDisplay
    {
        ViewerDisplay* viewer = nullptr;
        bool showPicture() override { return viewer == nullptr || viewer->showPicture(); }
    };

    MainWindowServices m_services;
    std::unique_ptr<PageContext> m_pageContext;
    ViewerSlot m_viewerSlot;
    std::unique_ptr<Downloader> m_downloader;
    std::unique_ptr<WallpaperStep> m_wallpaper;
    std::unique_ptr<PictureArchive> m_archive;
    std::unique_ptr<RefreshCycle> m_cycle;
    QList<QPointer<QWidget>> m_forms;
    bool m_closing = false;
    bool m_closed = false;
};
