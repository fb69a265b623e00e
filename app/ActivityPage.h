#pragma once

#include <QWidget>

class Logs;
class QGroupBox;
class QPlainTextEdit;

// The "Activity" page: shows the activity log and the error log as the Logs model changes.
class ActivityPage : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityPage(Logs& logs, QWidget* parent = nullptr);

    QGroupBox* GroupBox3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QPlainTextEdit* errorlog = nullptr;
};
