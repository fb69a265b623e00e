#include "app/CustomersPage.h"

#include "app/HelpLinks.h"
#include "app/Placement.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>

using namespace Placement;

CustomersPage::CustomersPage(ShellOpen& shell, QWidget* parent) : QWidget(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("customersPage"));
    QGroupBox* box = group(this, QStringLiteral("customersGroup"), QString(), 8, 8, 569, 113);

    m_makerLogo = new QLabel(box);
    m_makerLogo->setPixmap(QPixmap(QStringLiteral(":/pictures/logo.gif")));
    place(m_makerLogo, QStringLiteral("makerLogo"), 12, 16, 158, 82);
    m_makerLogo->setCursor(Qt::PointingHandCursor);
    m_makerLogo->installEventFilter(this);

    auto* panel = new QFrame(box);
    place(panel, QStringLiteral("customersNotePanel"), 180, 16, 377, 81);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setStyleSheet(QStringLiteral("QFrame#customersNotePanel { background: white; }"));
    auto* note = new QLabel(QStringLiteral("Thank you, our customers, for using Tavelin and for your ideas.\n"
                                           "Tavelin is offered to the public free of charge.\n"
                                           "Please share it with your friends."),
                            panel);
    place(note, QStringLiteral("customersNoteLabel"), 2, 2, 373, 77);
    note->setAlignment(Qt::AlignCenter);
}

void CustomersPage::logoClicked()
{
    HelpLinks::openMakerWebSite(m_shell);
}

bool CustomersPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_makerLogo && event->type() == QEvent::MouseButtonRelease) {
        logoClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
