#pragma once

#include <functional>
#include <memory>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

class QAction;
class QIcon;
class QMenu;

// The program's icon in the notification area and its menu. A left click asks for Quick Snap; a
// right click brings the menu up. The icon shows only where the desktop has a tray.
class TrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TrayIcon(const QIcon& icon, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the icon where the desktop has a tray to show it in; where it has none yet, the icon
    // shows as soon as a tray host starts.
    void showWhenTrayAvailable();
    void hide();
    // The icon is on the desktop: shown, with a tray host running to show it.
    bool isShown() const;
    // Whether the desktop has a tray host; a test without one puts its own answer here. An empty
    // function restores the desktop's answer.
    void setTrayAvailableSource(std::function<bool()> source);

    QSystemTrayIcon& icon() { return *m_icon; }
    QMenu& menu() { return *m_menu; }

Q_SIGNALS:
    void quickSnapRequested();
    void showRequested();
    void sendToTrayRequested();
    void visitWebSiteRequested();
    void exitRequested();
    void timeLapseRequested();
    // Emitted just before the menu pops up, so the program's window can come forward first and the
    // menu closes when the user clicks elsewhere.
    void menuOpening();

private:
    // How often a desktop without a tray is asked again whether a tray host has started.
    static constexpr int TrayWatchInterval = 1000;

    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    bool trayAvailable() const;
    void showOnceTrayAvailable();

    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
    std::function<bool()> m_trayAvailableSource;
    QTimer m_trayWatch;
};
