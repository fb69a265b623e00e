#include "PictureArchivePage.h"

#include "ExceptionGuard.h"
#include "Logs.h"
#include "PageContext.h"
#include "Placement.h"
#include "Prompts.h"
#include "RefreshTimer.h"
#include "Settings.h"
#include "ShellOpen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Placement;

PictureArchivePage::PictureArchivePage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("TabSheet6"));
    GroupBox5 =
        group(this, QStringLiteral("GroupBox5"), QStringLiteral("Picture Archive Setup"), 0, 8, 585, 129);
    CheckBox3 =
        checkBox(GroupBox5, QStringLiteral("CheckBox3"), QStringLiteral("Archive Photos"), 16, 24, 137, 17);
    Edit1 = new QLineEdit(GroupBox5);
    place(Edit1, QStringLiteral("Edit1"), 16, 48, 369, 21);
    Edit1->setReadOnly(true);
    Button1 = button(GroupBox5, QStringLiteral("Button1"), QStringLiteral("&Select Archive Directory"), 392,
                     48, 129, 25);
    Button8 = button(GroupBox5, QStringLiteral("Button8"), QStringLiteral("&Apply Picture Archive Settings"),
                     8, 96, 161, 25);
    Label1 = label(GroupBox5, QStringLiteral("Label1"),
                   QStringLiteral("(You must apply your settings, for your new selections to take effect.)"),
                   184, 100);
    Button7 = button(this, QStringLiteral("Button7"), QStringLiteral("&Browse Picture Archive Directory"),
                     400, 144, 177, 25);

    connect(CheckBox3, &QCheckBox::toggled, this, &PictureArchivePage::CheckBox3Click);
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    connect(Button7, &QPushButton::clicked, this, guarded([this] { Button7Click(); }));
    connect(Button8, &QPushButton::clicked, this, guarded([this] { Button8Click(); }));
}

void PictureArchivePage::Button1Click()
{
    const std::optional<QString> folder =
        m_context.prompts.chooseFolder(QStringLiteral("Please select the directory that you want..."));
    if (!folder) {
        m_context.prompts.message(QStringLiteral("No directory selected."));
        return;
    }
    if (namesExistingFolder(*folder)) {
        Edit1->setText(*folder + QLatin1Char('/'));
    } else {
        m_context.prompts.message(QStringLiteral("That directory does not exist."));
    }
}

void PictureArchivePage::Button7Click()
{
    if (namesExistingFolder(Edit1->text())) {
        m_context.shell.open(Edit1->text());
    } else {
        m_context.prompts.message(QStringLiteral("Directory does not exist."));
    }
}

void PictureArchivePage::Button8Click()
{
    Settings& settings = m_context.settings;
    m_context.timer.setEnabled(false);
    const QString folder = Edit1->text();
    if (CheckBox3->isChecked() && namesExistingFolder(folder)) {
        settings.Picturearchive = QStringLiteral("1");
        m_context.writeSetting(QStringLiteral("Picturearchive"), settings.Picturearchive);
        m_context.writeSetting(QStringLiteral("ArchivePath"), folder);
        settings.ArchivePath = folder;
        m_context.logs.SetArchiveStatus(QStringLiteral("Pictures are being archived to: ") + folder);
        m_context.logs.SetStatus(QStringLiteral("Please wait"), StatusColour::Green);
    } else if (CheckBox3->isChecked()) {
        m_context.prompts.message(QStringLiteral("That directory does not exist."));
        settings.Picturearchive = QStringLiteral("0");
        m_context.writeSetting(QStringLiteral("Picturearchive"), settings.Picturearchive);
        CheckBox3->setChecked(false);
        m_context.logs.SetArchiveStatus(QString());
    } else {
        settings.Picturearchive = QStringLiteral("0");
        m_context.writeSetting(QStringLiteral("Picturearchive"), settings.Picturearchive);
        if (namesExistingFolder(folder)) {
            m_context.writeSetting(QStringLiteral("ArchivePath"), folder);
            settings.ArchivePath = folder;
        }
        m_context.logs.SetArchiveStatus(QString());
    }
    m_context.startTimerAndRunCycle();
}

void PictureArchivePage::CheckBox3Click()
{
    Edit1->setEnabled(CheckBox3->isChecked());
}
