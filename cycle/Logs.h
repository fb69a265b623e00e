#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

enum class StatusColour
{
    Yellow,
    Lime,
    Green,
    Red
};

QColor statusColourValue(StatusColour colour);

// "[" + time in the user's long time format + " " + date in the user's short date format + "] ".
QString timeStamp();

// What opens an error line about a source: the time stamp and, where the source has a title, the
// title and ": ", so that the lines of several failing sources tell them apart.
QString sourceErrorStart(const QString& sourceTitle);

// The message and the source's status line as an error line about a source carries them: message +
// "[" + status line + "]", each written once. A message that is the status line itself is left
// out, and without a status line (no answer came) there are no brackets.
QString messageAndAnswer(const QString& message, const QString& statusLine);

// The four report outputs of the main window: activity log, error log, status panel and status bar.
// Held here without widgets; the main window's controls show it through the signals.
class Logs : public QObject
{
    Q_OBJECT
public:
    static constexpr int ErrorLogCap = 3600;

    explicit Logs(QObject* parent = nullptr);

    void setStatus(const QString& text, StatusColour colour);
    void addActivityLine(const QString& text);
    void clearActivityLog();
    // Drops the oldest line first when the log holds more than 3600 lines, so it stays at 3601.
    void addErrorLine(const QString& text);
    void setArchiveStatus(const QString& text);

    QString statusText() const { return m_statusText; }
    StatusColour statusColour() const { return m_statusColour; }
    QStringList activityLines() const { return m_activity; }
    QStringList errorLines() const { return m_errors; }
    QString archiveStatus() const { return m_archiveStatus; }

Q_SIGNALS:
    void statusChanged(const QString& text, StatusColour colour);
    void activityLineAdded(const QString& text);
    void activityLogCleared();
    void errorLineAdded(const QString& text, bool firstLineDropped);
    void archiveStatusChanged(const QString& text);

private:
    QString m_statusText = QStringLiteral("Note: This program requires Active Desktop.");
    StatusColour m_statusColour = StatusColour::Yellow;
    QStringList m_activity;
    QStringList m_errors;
    QString m_archiveStatus;
};
