#include "app/TrayIcon.h"

#include "app/WebLinks.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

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
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::showIfAvailable()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_icon->show();
    }
}

void TrayIcon::hide()
{
    m_icon->hide();
}

void TrayIcon::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        Q_EMIT quickSnapRequested();
        break;
    case QSystemTrayIcon::Context:
        Q_EMIT menuOpening();
        m_menu->popup(QCursor::pos());
        break;
    default:
        break;
    }
}
