#include "CustomersPage.h"

#include "HelpLinks.h"
#include "Placement.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>

using namespace Placement;

CustomersPage::CustomersPage(ShellOpen& shell, QWidget* parent) : QWidget(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("TabSheet7"));
    QGroupBox* box = group(this, QStringLiteral("GroupBox5"), QString(), 8, 8, 569, 113);

    Corvanelogo = new QLabel(box);
    Corvanelogo->setPixmap(QPixmap(QStringLiteral(":/pictures/logo.gif")));
    place(Corvanelogo, QStringLiteral("Corvanelogo"), 12, 16, 158, 82);
    Corvanelogo->setCursor(Qt::PointingHandCursor);
    Corvanelogo->installEventFilter(this);

    auto* panel = new QFrame(box);
    place(panel, QStringLiteral("Panel3"), 180, 16, 377, 81);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setStyleSheet(QStringLiteral("QFrame#Panel3 { background: white; }"));
    auto* note = new QLabel(QStringLiteral("Thank you, our customers, for using Tavelin and for your ideas.\n"
                                           "Tavelin is offered to the public free of charge.\n"
                                           "Please share it with your friends."),
                            panel);
    place(note, QStringLiteral("Label14"), 2, 2, 373, 77);
    note->setAlignment(Qt::AlignCenter);
}

void CustomersPage::Corvanelogoclick()
{
    HelpLinks::openMakerWebSite(m_shell);
}

bool CustomersPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Corvanelogo && event->type() == QEvent::MouseButtonRelease) {
        Corvanelogoclick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
