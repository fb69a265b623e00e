#pragma once

#include "app/MainWindowServices.h"
#include "app/PageContext.h"
#include "config/Settings.h"
#include "cycle/CycleState.h"
#include "cycle/Logs.h"
#include "cycle/OutputSteps.h"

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
class ViewerWindow;
class WallpaperStep;

// The main window: the settings pages, the logs and the program's presence on the desktop. It owns
// the in-memory settings, the cycle state, the logs and the refresh cycle; each page is a class of
// its own.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(MainWindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The creation sequence: version, tray, hooks, fade-in, settings, catalog, timer decision.
    void runCreationSequence();

    // The viewer window is created after the main window; the cycle shows pictures in it from then on.
    void attachViewer(ViewerWindow& viewer);

    // The program's windows, in creation order; the close sequence closes every one but this.
    void registerWindows(const QList<QWidget*>& forms);

    // The close sequence has run: the program is to end, also where no event loop runs yet.
    bool hasClosed() const { return m_closed; }

    void reportException(const QString& message);
    void runCycle();

    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    void showFromTray();
    void sendToTray();
    void exitProgram();
    void quickSnap();
    void hideIntoTray();

    static QString versionText();

    // The fields shared by the cycle, the worker, the outputs and the pages.
    Settings settings;
    CycleState state;
    Logs logs;

    QTabWidget* pages = nullptr;
    SourceSelectorPage* sourceSelector = nullptr;
    ListEditorPage* listEditor = nullptr;
    PictureArchivePage* pictureArchive = nullptr;
    ProxySetupPage* proxySetup = nullptr;
    ActivityPage* activity = nullptr;
    AboutPage* about = nullptr;
    CustomersPage* customers = nullptr;
    QLabel* statusPanel = nullptr;
    QStatusBar* archiveStatusBar = nullptr;
    RefreshTimer* refreshTimer = nullptr;
    QSystemTrayIcon* trayIcon = nullptr;
    QMenu* trayMenu = nullptr;
    QAction* showAction = nullptr;
    QAction* sendToTrayAction = nullptr;
    QAction* trayVisitWebSiteAction = nullptr;
    QAction* exitAction = nullptr;
    QAction* quickSnapAction = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* helpAction = nullptr;
    QAction* licenceAction = nullptr;
    QAction* visitWebSiteAction = nullptr;
    QAction* creditsAction = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runCloseSequence();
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
