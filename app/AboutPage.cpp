#include "AboutPage.h"

#include "HelpLinks.h"
#include "Placement.h"
#include "WebLinks.h"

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
    setObjectName(QStringLiteral("TabSheet4"));
    auto* panel = new QFrame(this);
    place(panel, QStringLiteral("Panel2"), 8, 8, 569, 89);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("QFrame#Panel2 { background: white; }"));

    auto* name = centredLine(panel, QStringLiteral("Label16"), QStringLiteral("Tavelin"), 8, 2, 553, 34);
    name->setStyleSheet(QStringLiteral("color: blue; font-family: Arial; font-size: 29px; font-weight: bold; "
                                       "font-style: italic;"));
    centredLine(panel, QStringLiteral("Label18"),
                QStringLiteral("Copyright \u00a9 2026 the Tavelin contributors"), 8, 36, 553, 16);
    Label20 = centredLine(panel, QStringLiteral("Label20"), QString(), 8, 52, 553, 16);
    Label15 = centredLine(panel, QStringLiteral("Label15"), WebLinks::MakerWebAddress, 8, 68, 553, 16);
    makeLink(Label15, this);

    centredLine(this, QStringLiteral("Label12"),
                QStringLiteral("Portions of this software are Copyright \u00a9 Daniel Stenberg and the many "
                               "contributors of libcurl."),
                0, 108, PageWidth, 16);
    Label13 =
        centredLine(this, QStringLiteral("Label13"), WebLinks::HttpLibraryWebAddress, 0, 126, PageWidth, 16);
    makeLink(Label13, this);
}

void AboutPage::Label15Click()
{
    HelpLinks::openMakerWebSite(m_shell);
}

void AboutPage::Label13Click()
{
    HelpLinks::openHttpLibraryWebPage(m_shell);
}

bool AboutPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label15) {
            Label15Click();
            return true;
        }
        if (watched == Label13) {
            Label13Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
