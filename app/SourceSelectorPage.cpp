#include "SourceSelectorPage.h"

#include "Placement.h"
#include "SortedCheckList.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

using namespace Placement;

SourceSelectorPage::SourceSelectorPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet1"));
    GroupBox4 = group(this, QStringLiteral("GroupBox4"), QStringLiteral("Tavelin Source Setup"), 0, 8, 585, 161);
    CheckBox5 = checkBox(GroupBox4, QStringLiteral("CheckBox5"), QStringLiteral("Display on desktop"), 8, 16, 169, 17);
    CheckBox2 = checkBox(GroupBox4, QStringLiteral("CheckBox2"), QStringLiteral("Display full screen on desktop"), 8,
                         32, 161, 17);
    CheckBox4 = checkBox(GroupBox4, QStringLiteral("CheckBox4"), QStringLiteral("Display in a window"), 8, 56, 145, 17);
    Label2 = label(GroupBox4, QStringLiteral("Label2"), QStringLiteral("Refresh Interval"), 8, 96);
    SpinEdit1 = new QSpinBox(GroupBox4);
    place(SpinEdit1, QStringLiteral("SpinEdit1"), 8, 111, 77, 22);
    SpinEdit1->setRange(1, 3600);
    SpinEdit1->setSingleStep(1);
    SpinEdit1->setValue(300);
    Label3 = label(GroupBox4, QStringLiteral("Label3"), QStringLiteral("(Seconds 1-3600)"), 89, 112);
    GroupBox7 = group(GroupBox4, QStringLiteral("GroupBox7"), QStringLiteral("Select(ed) Tavelin Source(s)"), 184, 8,
                      393, 113);
    combobox1 = new SortedCheckList(GroupBox7);
    place(combobox1, QStringLiteral("combobox1"), 8, 16, 377, 89);
    Button2 = button(GroupBox4, QStringLiteral("Button2"), QStringLiteral("&UnSelect All Sources"), 192, 128, 113, 25);
    Button9 = button(GroupBox4, QStringLiteral("Button9"), QStringLiteral("&Select All Sources"), 312, 128, 121, 25);
    Button6 = button(this, QStringLiteral("Button6"), QStringLiteral("&Apply Settings"), 440, 136, 129, 25);

    connect(CheckBox5, &QCheckBox::toggled, this, &SourceSelectorPage::CheckBox5Click);
    connect(Button9, &QPushButton::clicked, this, &SourceSelectorPage::Button9Click);
    connect(Button2, &QPushButton::clicked, this, &SourceSelectorPage::Button2Click);
}

void SourceSelectorPage::CheckBox5Click()
{
    CheckBox2->setEnabled(CheckBox5->isChecked());
}

void SourceSelectorPage::Button9Click()
{
    combobox1->tickAll(true);
}

void SourceSelectorPage::Button2Click()
{
    combobox1->tickAll(false);
}
