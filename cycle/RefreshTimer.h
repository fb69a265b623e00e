#pragma once

#include <chrono>
#include <QObject>
#include <QTimer>

// The refresh timer. Keeps "enabled" apart from the running Qt timer, because an interval of 0 means
// the timer never fires (a QTimer with interval 0 would fire on every pass of the event loop), while
// the timer still counts as switched on for the cycle's entry test.
class RefreshTimer : public QObject
{
    Q_OBJECT
public:
    explicit RefreshTimer(QObject* parent = nullptr);

    // Throws std::out_of_range when the interval is negative or does not fit a signed 32-bit count
    // of milliseconds. A running timer starts a new full interval.
    void setInterval(std::chrono::milliseconds interval);
    int interval() const { return m_interval; }

    // Switching on a timer that was off starts a full interval; switching on a timer that is
    // already on changes nothing.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

Q_SIGNALS:
    void timeout();

private:
    void restart();

    QTimer m_timer;
    int m_interval = 60000;
    bool m_enabled = false;
};
