#include "app/AboutPage.h"

#include "app/HelpLinks.h"
#include "app/PageControls.h"
#include "app/WebLinks.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Every text line on the page is made here, so all share the same centring; objectName is passed
// on to namedWidget.
QLabel* centredLine(QWidget* parent, const char* objectName, const QString& text)
{
    auto* line = namedWidget<QLabel>(parent, objectName, text);
    line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return line;
}

// The label's text and accessible name are both the address, so a screen reader reads what will be
// opened.
QLabel* linkLine(QWidget* parent, const char* objectName, const QString& address, QObject* page)
{
    QLabel* line = centredLine(parent, objectName, address);
    line->setStyleSheet(QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;"));
    line->setAccessibleName(address);
    makeLink(line, page);
    return line;
}

} // namespace

AboutPage::AboutPage(ShellOpen& shell, QWidget* parent) : QWidget(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("aboutPage"));
    auto* panel = namedWidget<QFrame>(this, "aboutPanel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    // The selector names the panel's object name, because a bare QFrame selector would also reach
    // the labels inside, which are QFrames too.
    panel->setStyleSheet(QStringLiteral("QFrame#aboutPanel { background: white; }"));

    QLabel* name = centredLine(panel, "productNameLabel", QStringLiteral("Tavelin"));
    name->setStyleSheet(QStringLiteral("color: blue; font-family: Arial; font-size: 22pt; font-weight: bold; "
                                       "font-style: italic;"));
    QLabel* copyright = centredLine(panel, "copyrightLabel",
                                    QStringLiteral("Copyright \u00a9 2026 the Tavelin contributors"));
    // Left empty here; showVersion fills it in later.
    m_versionLabel = centredLine(panel, "versionLabel", QString());
    m_makerAddressLabel = linkLine(panel, "makerAddressLabel", WebLinks::MakerWebAddress, this);
    auto* panelLines = new QVBoxLayout(panel);
    panelLines->setSpacing(0);
    // The order of this list is the top-to-bottom order in the panel.
    for (QLabel* line : {name, copyright, m_versionLabel, m_makerAddressLabel}) {
        panelLines->addWidget(line);
    }

    // The credit and its address are children of the page itself, so they sit outside the sunken
    // panel.
    QLabel* libraryCredit = centredLine(
        this, "libraryCreditLabel",
        QStringLiteral("Portions of this software are Copyright \u00a9 Daniel Stenberg and the many "
                       "contributors of libcurl."));
    m_libraryAddressLabel = linkLine(this, "libraryAddressLabel", WebLinks::HttpLibraryWebAddress, this);

    auto* page = new QVBoxLayout(this);
    page->addWidget(panel);
    page->addWidget(libraryCredit);
    page->addWidget(m_libraryAddressLabel);
    // The stretch takes the spare height, so the content stays packed at the top.
    page->addStretch();
}

void AboutPage::showVersion(const QString& versionText)
{
    m_versionLabel->setText(versionText);
}

void AboutPage::makerAddressClicked()
{
    HelpLinks::openMakerWebSite(m_shell);
}

void AboutPage::libraryAddressClicked()
{
    HelpLinks::openHttpLibraryWebPage(m_shell);
}

// Only link activations on the two stored labels are consumed by returning true; every other event
// and watched object goes on to QWidget's handling.
bool AboutPage::eventFilter(QObject* watched, QEvent* event)
{
    if (isLinkActivation(event)) {
        if (watched == m_makerAddressLabel) {
            makerAddressClicked();
            return true;
        }
        if (watched == m_libraryAddressLabel) {
            libraryAddressClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
