#pragma once

#include <memory>
#include <QObject>
#include <QSystemTrayIcon>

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

    // Shows the icon where the desktop has a tray to show it in.
    void showIfAvailable();
    void hide();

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
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_icon = nullptr;
};
