#pragma once

#include "cycle/Logs.h"

#include <functional>
#include <memory>
#include <QList>
#include <QMainWindow>
#include <QPointer>

class AboutPage;
class ActivityPage;
class AppCore;
class Autostart;
class CustomersPage;
class ListEditorPage;
class PictureArchivePage;
class Prompts;
class ProxySetupPage;
class QLabel;
class QTabWidget;
class ShellOpen;
class SourceSelectorPage;
class TimedSteps;
class WindowStartState;
struct PageContext;

// The main window: the settings pages, the logs, the status panel and the Help and Credits menus.
// It shows the program's core and hands the user's choices to it; it owns none of the program's
// state. Minimising it sends it to the tray while the tray icon is shown.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Apply Settings on the Source Selector page shows and closes the viewer window.
    MainWindow(AppCore& core, QWidget& viewer, Prompts& prompts, ShellOpen& shell, Autostart& autostart,
               WindowStartState& windowStart, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: what the window shows once the settings file has been read, the catalog with its
    // ticks included.
    void showVersion(const QString& versionText);
    // Start-up, before loadStartState: the catalog is read on a worker thread; read is called once
    // loadStartState can show it.
    void readCatalogAhead(std::function<void()> read);
    void loadStartState();

    // The viewer window was closed by the user.
    void untickDisplayInWindow();

    // The program's windows, in creation order; the close sequence closes every one but this.
    void registerWindows(const QList<QWidget*>& windows);

    // Minimising hides the window only while this answers that the tray icon is shown, as the icon
    // is then the way back; otherwise the minimised window keeps its task-bar entry.
    void setTrayIconShown(std::function<bool()> trayIconShown) { m_trayIconShown = std::move(trayIconShown); }
    // The quiet start: the window stays hidden behind a shown tray icon, otherwise it shows minimised.
    void startMinimized();

    void showFromTray();
    void sendToTray();
    void exitProgram();

Q_SIGNALS:
    void creditsRequested();
    void timeLapseRequested();
    // A close request starts the close sequence, which always ends the program: whatever start-up
    // has not done yet is not to be done.
    void closeSequenceStarted();
    // The close sequence has faded the window out; the program ends next.
    void closeSequenceFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The first control of the page in front takes the keyboard.
    void focusFirstControl();
    void buildFrame(QWidget& viewer);
    void buildMenus();
    void showStatus(const QString& text, StatusColour colour);
    void hideIntoTray();
    // Shown, normal, raised and active, from the tray or the task bar alike.
    void bringBack();
    void placeOnScreen();
    // The steps up to the answer to the question run at once, the rest on timers.
    void runCloseSequence();

    AppCore& m_core;
    Prompts& m_prompts;
    ShellOpen& m_shell;
    WindowStartState& m_windowStart;
    std::unique_ptr<PageContext> m_pageContext;
    std::function<bool()> m_trayIconShown;
    QList<QPointer<QWidget>> m_windows;
    TimedSteps* m_closeSequence = nullptr;
    bool m_closing = false;
    bool m_placed = false;

    QTabWidget* m_pages = nullptr;
    SourceSelectorPage* m_sourceSelector = nullptr;
    ListEditorPage* m_listEditor = nullptr;
    PictureArchivePage* m_pictureArchive = nullptr;
    ProxySetupPage* m_proxySetup = nullptr;
    ActivityPage* m_activity = nullptr;
    AboutPage* m_about = nullptr;
    CustomersPage* m_customers = nullptr;
    QLabel* m_statusPanel = nullptr;
    QLabel* m_archiveStatus = nullptr;
};
