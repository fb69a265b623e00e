/*
 * Formats the parts of log lines and holds the state of the four report outputs, emitting a signal
 * after every change so that the connected widgets update one line or value at a time instead of
 * reading the whole state back.
 */
#include "cycle/Logs.h"

#include <QDate>
#include <QLocale>
#include <QTime>

QColor statusColourValue(StatusColour colour)
{
    switch (colour) {
    case StatusColour::Yellow:
        return QColor(255, 255, 0);
    case StatusColour::Lime:
        return QColor(0, 255, 0);
    case StatusColour::Green:
        return QColor(0, 128, 0);
    case StatusColour::Red:
        return QColor(255, 0, 0);
    }
    // Reached only for a value outside the four enumerators, such as an integer cast to
    // StatusColour; it is shown red.
    return QColor(255, 0, 0);
}

QString timeStamp()
{
    const QLocale locale = QLocale::system();
    const QString time = locale.toString(QTime::currentTime(), QLocale::LongFormat);
    const QString date = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
    // The time comes before the date, and the trailing space lets the message follow directly.
    return QLatin1Char('[') + time + QLatin1Char(' ') + date + QStringLiteral("] ");
}

QString sourceErrorStart(const QString& sourceTitle)
{
    return sourceTitle.isEmpty() ? timeStamp() : timeStamp() + sourceTitle + QStringLiteral(": ");
}

QString messageAndAnswer(const QString& message, const QString& statusLine)
{
    if (statusLine.isEmpty()) {
        return message;
    }
    const QString answer = QLatin1Char('[') + statusLine + QLatin1Char(']');
    // A message equal to the status line gives just "[status line]"; otherwise the bracket follows
    // the message with no space, as in "Timeout[status line]".
    return message == statusLine ? answer : message + answer;
}

Logs::Logs(QObject* parent) : QObject(parent) {}

void Logs::setStatus(const QString& text, StatusColour colour)
{
    m_statusText = text;
    m_statusColour = colour;
    Q_EMIT statusChanged(text, colour);
}

void Logs::addActivityLine(const QString& text)
{
    m_activity.append(text);
    Q_EMIT activityLineAdded(text);
}

void Logs::clearActivityLog()
{
    m_activity.clear();
    Q_EMIT activityLogCleared();
}

void Logs::addErrorLine(const QString& text)
{
    // The size is checked before the append, so at 3601 lines one is dropped and the log stays at
    // 3601; the flag lets the view remove its top line too.
    const bool dropFirst = m_errors.size() > ErrorLogCap;
    if (dropFirst) {
        m_errors.removeFirst();
    }
    m_errors.append(text);
    Q_EMIT errorLineAdded(text, dropFirst);
}

void Logs::setArchiveStatus(const QString& text)
{
    m_archiveStatus = text;
    Q_EMIT archiveStatusChanged(text);
}
