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
    void CheckBox3Click();
    // Select Archive Directory.
    void Button1Click();
    // Browse Picture Archive Directory.
    void Button7Click();
    // Apply Picture Archive Settings.
    void Button8Click();

    QGroupBox* GroupBox5 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button8 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button7 = nullptr;

private:
    const PageContext& m_context;
};
