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

    QGroupBox* activityGroup = nullptr;
    QPlainTextEdit* activityLog = nullptr;
    QGroupBox* errorGroup = nullptr;
    QPlainTextEdit* errorLog = nullptr;
};
