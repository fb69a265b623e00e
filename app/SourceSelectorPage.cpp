#include "SourceSelectorPage.h"

#include "CycleState.h"
#include "ExceptionGuard.h"
#include "PageContext.h"
#include "Placement.h"
#include "Prompts.h"
#include "RefreshTimer.h"
#include "Settings.h"
#include "SortedCheckList.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

using namespace Placement;

SourceSelectorPage::SourceSelectorPage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("TabSheet1"));
    GroupBox4 =
        group(this, QStringLiteral("GroupBox4"), QStringLiteral("Tavelin Source Setup"), 0, 8, 585, 161);
    CheckBox5 = checkBox(GroupBox4, QStringLiteral("CheckBox5"), QStringLiteral("Display on desktop"), 8, 16,
                         169, 17);
    CheckBox2 = checkBox(GroupBox4, QStringLiteral("CheckBox2"),
                         QStringLiteral("Display full screen on desktop"), 8, 32, 161, 17);
    CheckBox4 = checkBox(GroupBox4, QStringLiteral("CheckBox4"), QStringLiteral("Display in a window"), 8, 56,
                         145, 17);
    Label2 = label(GroupBox4, QStringLiteral("Label2"), QStringLiteral("Refresh Interval"), 8, 96);
    SpinEdit1 = new QSpinBox(GroupBox4);
    place(SpinEdit1, QStringLiteral("SpinEdit1"), 8, 111, 77, 22);
    SpinEdit1->setRange(1, 3600);
    SpinEdit1->setSingleStep(1);
    SpinEdit1->setValue(300);
    Label3 = label(GroupBox4, QStringLiteral("Label3"), QStringLiteral("(Seconds 1-3600)"), 89, 112);
    GroupBox7 = group(GroupBox4, QStringLiteral("GroupBox7"), QStringLiteral("Select(ed) Tavelin Source(s)"),
                      184, 8, 393, 113);
    combobox1 = new SortedCheckList(GroupBox7);
    place(combobox1, QStringLiteral("combobox1"), 8, 16, 377, 89);
    Button2 = button(GroupBox4, QStringLiteral("Button2"), QStringLiteral("&UnSelect All Sources"), 192, 128,
                     113, 25);
    Button9 = button(GroupBox4, QStringLiteral("Button9"), QStringLiteral("&Select All Sources"), 312, 128,
                     121, 25);
    Button6 = button(this, QStringLiteral("Button6"), QStringLiteral("&Apply Settings"), 440, 136, 129, 25);

    connect(CheckBox5, &QCheckBox::toggled, this, &SourceSelectorPage::CheckBox5Click);
    connect(Button9, &QPushButton::clicked, this, &SourceSelectorPage::Button9Click);
    connect(Button2, &QPushButton::clicked, this, &SourceSelectorPage::Button2Click);
    connect(Button6, &QPushButton::clicked, this, guarded([this] { Button6Click(); }));
}

void SourceSelectorPage::Button6Click()
{
    Settings& settings = m_context.settings;
    m_context.timer.setEnabled(false);
    if (combobox1->tickedCount() == 0) {
        m_context.prompts.message(QStringLiteral("No source was selected!"));
        m_context.startTimerAndRunCycle();
        return;
    }
    if (CheckBox4->isChecked()) {
        settings.displayinfloatingwindow = QStringLiteral("1");
        m_collaborators.showViewer();
    } else {
        settings.displayinfloatingwindow = QStringLiteral("0");
        m_collaborators.closeViewer();
    }
    settings.Imageexpand = CheckBox2->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    settings.displayondesktop = CheckBox5->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QStringList ticked = m_collaborators.commitTicks();

    settings.Refresh = SpinEdit1->value();
    m_context.writeSetting(QStringLiteral("refresh"), QString::number(settings.Refresh));
    m_context.writeSetting(QStringLiteral("Imageexpand"), settings.Imageexpand);
    m_context.writeSetting(QStringLiteral("displayinfloatingwindow"), settings.displayinfloatingwindow);
    m_context.writeSetting(QStringLiteral("displayondesktop"), settings.displayondesktop);
    m_context.timer.setInterval(static_cast<std::int64_t>(settings.Refresh) * 1000);

    m_context.state.NextIndex = 0;
    m_context.state.Selected = ticked;
    m_context.startTimerAndRunCycle();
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
