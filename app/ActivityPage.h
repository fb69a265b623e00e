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
    explicit ActivityPage(const Logs& logs, QWidget* parent = nullptr);

private:
    QGroupBox* m_activityGroup = nullptr;
    QPlainTextEdit* m_activityLog = nullptr;
    QGroupBox* m_errorGroup = nullptr;
    QPlainTextEdit* m_errorLog = nullptr;
};
