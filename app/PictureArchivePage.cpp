#include "PictureArchivePage.h"

#include "Placement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Placement;

PictureArchivePage::PictureArchivePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet6"));
    GroupBox5 = group(this, QStringLiteral("GroupBox5"), QStringLiteral("Picture Archive Setup"), 0, 8, 585, 129);
    CheckBox3 = checkBox(GroupBox5, QStringLiteral("CheckBox3"), QStringLiteral("Archive Photos"), 16, 24, 137, 17);
    Edit1 = new QLineEdit(GroupBox5);
    place(Edit1, QStringLiteral("Edit1"), 16, 48, 369, 21);
    Edit1->setReadOnly(true);
    Button1 = button(GroupBox5, QStringLiteral("Button1"), QStringLiteral("&Select Archive Directory"), 392, 48, 129,
                     25);
    Button8 = button(GroupBox5, QStringLiteral("Button8"), QStringLiteral("&Apply Picture Archive Settings"), 8, 96,
                     161, 25);
    Label1 = label(GroupBox5, QStringLiteral("Label1"),
                   QStringLiteral("(You must apply your settings, for your new selections to take effect.)"), 184, 100);
    Button7 = button(this, QStringLiteral("Button7"), QStringLiteral("&Browse Picture Archive Directory"), 400, 144, 177,
                     25);

    connect(CheckBox3, &QCheckBox::toggled, this, &PictureArchivePage::CheckBox3Click);
}

void PictureArchivePage::CheckBox3Click()
{
    Edit1->setEnabled(CheckBox3->isChecked());
}
