#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct PageContext;
struct Settings;

// The "Picture Archive" page: automatic archiving and the archive folder.
class PictureArchivePage : public QWidget
{
    Q_OBJECT
public:
    explicit PictureArchivePage(const PageContext& context, QWidget* parent = nullptr);

    // Start-up: the archive box and folder as the settings file left them.
    void loadStartState(const Settings& settings);

    // Select Archive Directory.
    void selectArchiveFolder();
    // Browse Picture Archive Directory.
    void browseArchiveFolder();
    // Apply Picture Archive Settings.
    void applyArchiveSettings();

private:
    // "Archive Photos" enables the archive folder box.
    void updateArchiveFolderBox();

    const PageContext& m_context;

    QGroupBox* m_archiveGroup = nullptr;
    QCheckBox* m_archivePicturesBox = nullptr;
    QCheckBox* m_archiveOnlyNewBox = nullptr;
    QLineEdit* m_archiveFolderEdit = nullptr;
    QPushButton* m_selectFolderButton = nullptr;
    QPushButton* m_applyArchiveButton = nullptr;
    QLabel* m_archiveNote = nullptr;
    QPushButton* m_browseFolderButton = nullptr;
};
