#include "AboutPage.h"

#include "Placement.h"

#include <QFrame>
#include <QLabel>

using namespace Placement;

namespace {

QLabel* centredLine(QWidget* parent, const QString& objectName, const QString& text, int top, int height)
{
    auto* line = new QLabel(text, parent);
    place(line, objectName, 8, top, 553, height);
    line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return line;
}

} // namespace

AboutPage::AboutPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet4"));
    auto* panel = new QFrame(this);
    place(panel, QStringLiteral("Panel2"), 8, 8, 569, 89);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("QFrame#Panel2 { background: white; }"));
    auto* name = centredLine(panel, QStringLiteral("Label16"), QStringLiteral("Tavelin"), 2, 34);
    name->setStyleSheet(QStringLiteral("color: blue; font-family: Arial; font-size: 29px; font-weight: bold; "
                                       "font-style: italic;"));
    Label20 = centredLine(panel, QStringLiteral("Label20"), QString(), 38, 20);
}
