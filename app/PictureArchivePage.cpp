#include "app/PictureArchivePage.h"

#include "app/ExceptionGuard.h"
#include "app/PageContext.h"
#include "app/Placement.h"
#include "config/Settings.h"
#include "cycle/Logs.h"
#include "cycle/RefreshTimer.h"
#include "cycle/StatusTexts.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Placement;

PictureArchivePage::PictureArchivePage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("pictureArchivePage"));
    m_archiveGroup =
        group(this, QStringLiteral("archiveGroup"), QStringLiteral("Picture Archive Setup"), 0, 8, 585, 129);
    m_archivePicturesBox = checkBox(m_archiveGroup, QStringLiteral("archivePicturesBox"),
                                    QStringLiteral("Archive Photos"), 16, 24, 137, 17);
    m_archiveFolderEdit = new QLineEdit(m_archiveGroup);
    place(m_archiveFolderEdit, QStringLiteral("archiveFolderEdit"), 16, 48, 369, 21);
    m_archiveFolderEdit->setReadOnly(true);
    m_selectFolderButton = button(m_archiveGroup, QStringLiteral("selectFolderButton"),
                                  QStringLiteral("&Select Archive Directory"), 392, 48, 129, 25);
    m_applyArchiveButton = button(m_archiveGroup, QStringLiteral("applyArchiveButton"),
                                  QStringLiteral("&Apply Picture Archive Settings"), 8, 96, 161, 25);
    m_archiveNote = label(
        m_archiveGroup, QStringLiteral("archiveNote"),
        QStringLiteral("(You must apply your settings, for your new selections to take effect.)"), 184, 100);
    m_browseFolderButton = button(this, QStringLiteral("browseFolderButton"),
                                  QStringLiteral("&Browse Picture Archive Directory"), 400, 144, 177, 25);

    connect(m_archivePicturesBox, &QCheckBox::toggled, this, &PictureArchivePage::updateArchiveFolderBox);
    connect(m_selectFolderButton, &QPushButton::clicked, this, guarded([this] { selectArchiveFolder(); }));
    connect(m_browseFolderButton, &QPushButton::clicked, this, guarded([this] { browseArchiveFolder(); }));
    connect(m_applyArchiveButton, &QPushButton::clicked, this, guarded([this] { applyArchiveSettings(); }));
}

void PictureArchivePage::selectArchiveFolder()
{
    const std::optional<QString> folder =
        m_context.prompts.chooseFolder(QStringLiteral("Please select the directory that you want..."));
    if (!folder) {
        m_context.prompts.message(QStringLiteral("No directory selected."));
        return;
    }
    if (namesExistingFolder(*folder)) {
        m_archiveFolderEdit->setText(*folder + QLatin1Char('/'));
    } else {
        m_context.prompts.message(QStringLiteral("That directory does not exist."));
    }
}

void PictureArchivePage::browseArchiveFolder()
{
    if (namesExistingFolder(m_archiveFolderEdit->text())) {
        m_context.shell.open(m_archiveFolderEdit->text());
    } else {
        m_context.prompts.message(QStringLiteral("Directory does not exist."));
    }
}

void PictureArchivePage::applyArchiveSettings()
{
    Settings& settings = m_context.settings;
    m_context.timer.setEnabled(false);
    const QString folder = m_archiveFolderEdit->text();
    if (m_archivePicturesBox->isChecked() && namesExistingFolder(folder)) {
        settings.archivePictures = switchText(true);
        m_context.writeSetting(SettingKey::ArchivePictures, settings.archivePictures);
        m_context.writeSetting(SettingKey::ArchivePath, folder);
        settings.archivePath = folder;
        m_context.logs.setArchiveStatus(StatusTexts::archivingTo + folder);
        m_context.logs.setStatus(QStringLiteral("Please wait"), StatusColour::Green);
    } else if (m_archivePicturesBox->isChecked()) {
        m_context.prompts.message(QStringLiteral("That directory does not exist."));
        settings.archivePictures = switchText(false);
        m_context.writeSetting(SettingKey::ArchivePictures, settings.archivePictures);
        m_archivePicturesBox->setChecked(false);
        m_context.logs.setArchiveStatus(QString());
    } else {
        settings.archivePictures = switchText(false);
        m_context.writeSetting(SettingKey::ArchivePictures, settings.archivePictures);
        if (namesExistingFolder(folder)) {
            m_context.writeSetting(SettingKey::ArchivePath, folder);
            settings.archivePath = folder;
        }
        m_context.logs.setArchiveStatus(QString());
    }
    m_context.startTimerAndRunCycle();
}

void PictureArchivePage::updateArchiveFolderBox()
{
    m_archiveFolderEdit->setEnabled(m_archivePicturesBox->isChecked());
}

void PictureArchivePage::loadStartState(const Settings& settings)
{
    m_archiveFolderEdit->setText(settings.archivePath);
    if (isSwitchedOn(settings.archivePictures)) {
        m_archivePicturesBox->setChecked(true);
        m_context.logs.setArchiveStatus(StatusTexts::archivingTo + settings.archivePath);
    }
    if (isSwitchedOff(settings.archivePictures)) {
        m_archiveFolderEdit->setEnabled(false);
        m_context.logs.setArchiveStatus(QString());
    } else {
        m_archiveFolderEdit->setEnabled(true);
    }
}
