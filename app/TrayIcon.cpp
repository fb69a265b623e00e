/*
 * Puts the program's icon and its menu in the desktop's notification area. Each menu item's
 * triggered signal is forwarded as a request signal of its own. A left click on the icon asks for
 * Quick Snap, and a right click emits menuOpening before the menu pops up at the cursor.
 * showWhenTrayAvailable shows the icon at once if a tray host exists; otherwise it asks again once
 * a second until one appears. The tray test comes from an injected function when one is set, and
 * from Qt otherwise.
 */
#include "app/TrayIcon.h"

#include "app/WebLinks.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

// Adds the item in menu order and names it so it can be found by its object name.
QAction* menuItem(QMenu& menu, const QString& objectName, const QString& caption)
{
    QAction* action = menu.addAction(caption);
    action->setObjectName(objectName);
    return action;
}

} // namespace

TrayIcon::TrayIcon(const QIcon& icon, QObject* parent)
    : QObject(parent), m_menu(std::make_unique<QMenu>()), m_icon(new QSystemTrayIcon(icon, this))
{
    m_icon->setObjectName(QStringLiteral("trayIcon"));
    m_icon->setToolTip(QStringLiteral("Tavelin"));
    m_menu->setObjectName(QStringLiteral("trayMenu"));

    QAction* show = menuItem(*m_menu, QStringLiteral("showAction"), QStringLiteral("&Show Tavelin"));
    m_menu->addSeparator();
    QAction* sendToTray =
        menuItem(*m_menu, QStringLiteral("sendToTrayAction"), QStringLiteral("Send Tavelin to &Task Tray"));
    m_menu->addSeparator();
    // The caption is "&Visit " followed by the maker's web address.
    QAction* visitWebSite = menuItem(*m_menu, QStringLiteral("trayVisitWebSiteAction"),
                                     QStringLiteral("&Visit ") + WebLinks::MakerWebAddress);
    m_menu->addSeparator();
    QAction* exit = menuItem(*m_menu, QStringLiteral("exitAction"), QStringLiteral("&Exit"));
    m_menu->addSeparator();
    QAction* quickSnap = menuItem(*m_menu, QStringLiteral("quickSnapAction"), QStringLiteral("&Quick Snap"));
    m_menu->addSeparator();
    QAction* timeLapse =
        menuItem(*m_menu, QStringLiteral("trayTimeLapseAction"), QStringLiteral("Time-&lapse\u2026"));

    connect(show, &QAction::triggered, this, &TrayIcon::showRequested);
    connect(sendToTray, &QAction::triggered, this, &TrayIcon::sendToTrayRequested);
    connect(visitWebSite, &QAction::triggered, this, &TrayIcon::visitWebSiteRequested);
    connect(exit, &QAction::triggered, this, &TrayIcon::exitRequested);
    connect(quickSnap, &QAction::triggered, this, &TrayIcon::quickSnapRequested);
    connect(timeLapse, &QAction::triggered, this, &TrayIcon::timeLapseRequested);
    connect(m_icon, &QSystemTrayIcon::activated, this, &TrayIcon::iconActivated);
    // The watch is only set up here; showWhenTrayAvailable starts it, and either
    // showOnceTrayAvailable or hide stops it.
    m_trayWatch.setInterval(TrayWatchInterval);
    connect(&m_trayWatch, &QTimer::timeout, this, &TrayIcon::showOnceTrayAvailable);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::showWhenTrayAvailable()
{
    // Tries first without waiting, so a desktop whose tray is already running shows the icon at
    // once.
    showOnceTrayAvailable();
    // Many desktops start their panel, and with it the tray host, after the programs of the login.
    // The icon shown without a tray would go nowhere (and on Wayland only warn), so the desktop is
    // asked again until a tray host is there.
    if (!m_icon->isVisible()) {
        m_trayWatch.start();
    }
}

void TrayIcon::showOnceTrayAvailable()
{
    if (trayAvailable()) {
        // Stopping the watch before showing means a later tick cannot show the icon again.
        m_trayWatch.stop();
        m_icon->show();
    }
}

void TrayIcon::hide()
{
    // Stopping the watch keeps a pending check from bringing back an icon that was hidden on
    // purpose.
    m_trayWatch.stop();
    m_icon->hide();
}

bool TrayIcon::isShown() const
{
    // A tray host that ends takes the icon with it, and the window must then not hide into it.
    return m_icon->isVisible() && trayAvailable();
}

void TrayIcon::setTrayAvailableSource(std::function<bool()> source)
{
    m_trayAvailableSource = std::move(source);
}

bool TrayIcon::trayAvailable() const
{
    // When no source is set, or the source is empty, the answer comes from Qt's own query.
    return m_trayAvailableSource ? m_trayAvailableSource() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        // Trigger is a single left click; a double click, a middle click and other reasons fall to
        // the default case and do nothing.
        Q_EMIT quickSnapRequested();
        break;
    case QSystemTrayIcon::Context:
        // The signal is emitted before the menu pops up, so directly connected slots run first.
        Q_EMIT menuOpening();
        m_menu->popup(QCursor::pos());
        break;
    default:
        break;
    }
}
