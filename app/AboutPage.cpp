#include "app/AboutPage.h"

#include "app/HelpLinks.h"
#include "app/Placement.h"
#include "app/WebLinks.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>

using namespace Placement;

namespace {

constexpr int PageWidth = 585;
const QString LinkStyle = QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;");

QLabel* centredLine(QWidget* parent, const QString& objectName, const QString& text, int left, int top,
                    int width, int height)
{
    auto* line = new QLabel(text, parent);
    place(line, objectName, left, top, width, height);
    line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return line;
}

void makeLink(QLabel* label, QObject* clickHandler)
{
    label->setStyleSheet(LinkStyle);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(clickHandler);
}

} // namespace

AboutPage::AboutPage(ShellOpen& shell, QWidget* parent) : QWidget(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("aboutPage"));
    auto* panel = new QFrame(this);
    place(panel, QStringLiteral("aboutPanel"), 8, 8, 569, 89);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("QFrame#aboutPanel { background: white; }"));

    auto* name =
        centredLine(panel, QStringLiteral("productNameLabel"), QStringLiteral("Tavelin"), 8, 2, 553, 34);
    name->setStyleSheet(QStringLiteral("color: blue; font-family: Arial; font-size: 29px; font-weight: bold; "
                                       "font-style: italic;"));
    centredLine(panel, QStringLiteral("copyrightLabel"),
                QStringLiteral("Copyright \u00a9 2026 the Tavelin contributors"), 8, 36, 553, 16);
    m_versionLabel = centredLine(panel, QStringLiteral("versionLabel"), QString(), 8, 52, 553, 16);
    m_makerAddressLabel =
        centredLine(panel, QStringLiteral("makerAddressLabel"), WebLinks::MakerWebAddress, 8, 68, 553, 16);
    makeLink(m_makerAddressLabel, this);

    centredLine(this, QStringLiteral("libraryCreditLabel"),
                QStringLiteral("Portions of this software are Copyright \u00a9 Daniel Stenberg and the many "
                               "contributors of libcurl."),
                0, 108, PageWidth, 16);
    m_libraryAddressLabel = centredLine(this, QStringLiteral("libraryAddressLabel"),
                                        WebLinks::HttpLibraryWebAddress, 0, 126, PageWidth, 16);
    makeLink(m_libraryAddressLabel, this);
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

bool AboutPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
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
