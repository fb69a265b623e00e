#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct PageContext;

// The "Picture Archive" page: automatic archiving and the archive folder.
class PictureArchivePage : public QWidget
{
    Q_OBJECT
public:
    explicit PictureArchivePage(const PageContext& context, QWidget* parent = nullptr);

    // "Archive Photos" enables the archive folder box.
    void updateArchiveFolderBox();
    // Select Archive Directory.
    void selectArchiveFolder();
    // Browse Picture Archive Directory.
    void browseArchiveFolder();
    // Apply Picture Archive Settings.
    void applyArchiveSettings();

    QGroupBox* archiveGroup = nullptr;
    QCheckBox* archivePicturesBox = nullptr;
    QLineEdit* archiveFolderEdit = nullptr;
    QPushButton* selectFolderButton = nullptr;
    QPushButton* applyArchiveButton = nullptr;
    QLabel* archiveNote = nullptr;
    QPushButton* browseFolderButton = nullptr;

private:
    const PageContext& m_context;
};
