/*
 * Builds the Customers page: a group box with the maker's logo on the left and a sunken white
 * panel with a thank-you note on the right. The logo label goes through makeLink with the page.
 * eventFilter treats a link activation on that label as a click and calls logoClicked, which hands
 * the maker's web address to the shell.
 */
#include "app/CustomersPage.h"

#include "app/HelpLinks.h"
#include "app/PageControls.h"
#include "app/WebLinks.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

CustomersPage::CustomersPage(ShellOpen& shell, QWidget* parent) : QWidget(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("customersPage"));
    auto* box = namedWidget<QGroupBox>(this, "customersGroup");

    m_makerLogo = namedWidget<QLabel>(box, "makerLogo");
    m_makerLogo->setPixmap(QPixmap(QStringLiteral(":/pictures/logo.gif")));
    // The logo has no text, so its accessible name says where activating it leads.
    m_makerLogo->setAccessibleName(QStringLiteral("Visit ") + WebLinks::MakerWebAddress);
    makeLink(m_makerLogo, this);

    auto* panel = namedWidget<QFrame>(box, "customersNotePanel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setStyleSheet(QStringLiteral("QFrame#customersNotePanel { background: white; }"));
    auto* note =
        namedWidget<QLabel>(panel, "customersNoteLabel",
                            QStringLiteral("Thank you, our customers, for using Tavelin and for your ideas.\n"
                                           "Tavelin is offered to the public free of charge.\n"
                                           "Please share it with your friends."));
    note->setAlignment(Qt::AlignCenter);
    auto* noteLayout = new QVBoxLayout(panel);
    noteLayout->addWidget(note);

    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(m_makerLogo);
    // With stretch factor 1 the note panel takes all the spare width, while the logo keeps its own
    // size.
    boxLayout->addWidget(panel, 1);

    auto* page = new QVBoxLayout(this);
    page->addWidget(box);
    page->addStretch();
}

void CustomersPage::logoClicked()
{
    HelpLinks::openMakerWebSite(m_shell);
}

bool CustomersPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only link activations on the logo are consumed; all else goes on to QWidget.
    if (watched == m_makerLogo && isLinkActivation(event)) {
        logoClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
