/*
 * Builds the Picture Archive page and turns its three buttons into actions on the shared page
 * context. The folder box is read-only, so a folder reaches it only from the folder chooser or
 * from the settings at start-up. Nothing the user ticks or chooses reaches the core until Apply,
 * which checks the folder again and passes the archive switch, the only-new switch and the folder,
 * if it exists, to the core in one call. Messages go through the context's prompts rather than
 * straight to dialogs.
 */
#include "app/PictureArchivePage.h"

#include "app/ExceptionGuard.h"
#include "app/PageContext.h"
#include "app/PageControls.h"
#include "config/Settings.h"
#include "cycle/AppCore.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

PictureArchivePage::PictureArchivePage(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("pictureArchivePage"));
    m_archiveGroup = namedWidget<QGroupBox>(this, "archiveGroup", QStringLiteral("Picture Archive Setup"));
    m_archivePicturesBox =
        namedWidget<QCheckBox>(m_archiveGroup, "archivePicturesBox", QStringLiteral("Archive Photos"));
    m_archiveOnlyNewBox = namedWidget<QCheckBox>(m_archiveGroup, "archiveOnlyNewBox",
                                                 QStringLiteral("Archive only new pictures"));
    // Ticked at construction; loadStartState replaces this with the stored setting.
    m_archiveOnlyNewBox->setChecked(true);
    m_archiveFolderEdit = namedWidget<QLineEdit>(m_archiveGroup, "archiveFolderEdit");
    // Read-only, so the user can't type a path that was never checked; the text changes only
    // through selectArchiveFolder or loadStartState.
    m_archiveFolderEdit->setReadOnly(true);
    m_archiveFolderEdit->setAccessibleName(QStringLiteral("Archive folder"));
    m_selectFolderButton =
        pageButton(m_archiveGroup, "selectFolderButton", QStringLiteral("&Select Archive Directory"));
    m_applyArchiveButton =
        pageButton(m_archiveGroup, "applyArchiveButton", QStringLiteral("&Apply Picture Archive Settings"));
    m_archiveNote = namedWidget<QLabel>(
        m_archiveGroup, "archiveNote",
        QStringLiteral("(You must apply your settings, for your new selections to take effect.)"));
    m_browseFolderButton =
        pageButton(this, "browseFolderButton", QStringLiteral("&Browse Picture Archive Directory"));

    // Stretch factor 1 gives the folder box all the row's width the Select button doesn't take.
    auto* folder = new QHBoxLayout;
    folder->addWidget(m_archiveFolderEdit, 1);
    folder->addWidget(m_selectFolderButton);
    auto* apply = new QHBoxLayout;
    apply->addWidget(m_applyArchiveButton);
    apply->addWidget(m_archiveNote);
    apply->addStretch();
    auto* setup = new QVBoxLayout(m_archiveGroup);
    setup->addWidget(m_archivePicturesBox);
    setup->addWidget(m_archiveOnlyNewBox);
    setup->addLayout(folder);
    setup->addLayout(apply);

    auto* page = new QVBoxLayout(this);
    page->addWidget(m_archiveGroup);
    page->addStretch();
    page->addLayout(buttonRow(nullptr, m_browseFolderButton));

    setReadingOrder({m_archivePicturesBox, m_archiveOnlyNewBox, m_archiveFolderEdit, m_selectFolderButton,
                     m_applyArchiveButton, m_browseFolderButton});

    // Fires only when the tick actually changes, so the folder box's first enabled state comes
    // from loadStartState.
    connect(m_archivePicturesBox, &QCheckBox::toggled, this, &PictureArchivePage::updateArchiveFolderBox);
    connect(m_selectFolderButton, &QPushButton::clicked, this, guarded([this] { selectArchiveFolder(); }));
    connect(m_browseFolderButton, &QPushButton::clicked, this, guarded([this] { browseArchiveFolder(); }));
    connect(m_applyArchiveButton, &QPushButton::clicked, this, guarded([this] { applyArchiveSettings(); }));
}

void PictureArchivePage::selectArchiveFolder()
{
    // The dialog opens where the pictures go now, or else in the documents folder, never in a folder
    // that may not exist.
    const QString current = m_archiveFolderEdit->text();
    // For example, an empty box or one naming a deleted folder opens the dialog in the documents
    // folder; a box holding an existing folder opens it there.
    const QString startFolder = namesExistingFolder(current)
                                    ? current
                                    : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::optional<QString> folder = m_context.prompts.chooseFolder(
        QStringLiteral("Please select the directory that you want the pictures archived in"), startFolder);
    // A cancelled dialog leaves the box unchanged and only tells the user.
    if (!folder) {
        m_context.prompts.message(QStringLiteral("No directory selected."));
        return;
    }
    if (namesExistingFolder(*folder)) {
        // A trailing slash is added, so choosing "C:/Pics" puts "C:/Pics/" in the box.
        m_archiveFolderEdit->setText(*folder + QLatin1Char('/'));
    } else {
        m_context.prompts.message(QStringLiteral("That directory does not exist."));
    }
}

void PictureArchivePage::browseArchiveFolder()
{
    // An empty box counts as no folder, so the shell is asked to open only a folder that exists.
    if (namesExistingFolder(m_archiveFolderEdit->text())) {
        m_context.shell.open(m_archiveFolderEdit->text());
    } else {
        m_context.prompts.message(QStringLiteral("Directory does not exist."));
    }
}

void PictureArchivePage::applyArchiveSettings()
{
    AppCore& core = m_context.core;
    core.holdTimer();
    const QString folder = m_archiveFolderEdit->text();
    const bool folderExists = namesExistingFolder(folder);
    // Archiving switched on with a missing or empty folder is refused: the user is told and the
    // tick is cleared, so the core below receives false. For example, ticked with an empty box
    // applies (false, only-new tick, no folder).
    if (m_archivePicturesBox->isChecked() && !folderExists) {
        m_context.prompts.message(QStringLiteral("That directory does not exist."));
        m_archivePicturesBox->setChecked(false);
    }
    // The folder goes to the core only when it exists, whether or not archiving is on; otherwise
    // the core gets nullopt.
    core.applyArchiveSettings(m_archivePicturesBox->isChecked(), m_archiveOnlyNewBox->isChecked(),
                              folderExists ? std::optional<QString>(folder) : std::nullopt);
}

void PictureArchivePage::updateArchiveFolderBox()
{
    m_archiveFolderEdit->setEnabled(m_archivePicturesBox->isChecked());
}

void PictureArchivePage::loadStartState(const Settings& settings)
{
    m_archiveFolderEdit->setText(settings.archivePath);
    m_archiveOnlyNewBox->setChecked(settings.archiveOnlyNew);
    // Only On ticks the box; any other value leaves the tick as construction left it.
    if (settings.archivePictures == OutputSwitch::On) {
        m_archivePicturesBox->setChecked(true);
    }
    // The folder box is disabled only for Off; every other value enables it, even when the box is
    // left unticked.
    if (settings.archivePictures == OutputSwitch::Off) {
        m_archiveFolderEdit->setEnabled(false);
    } else {
        m_archiveFolderEdit->setEnabled(true);
    }
}
