/*
 * Wraps a QTimer so that setInterval() and setEnabled() both end in restart(), which runs the Qt
 * timer only while the timer is switched on and its interval is above zero.
 */
#include "cycle/RefreshTimer.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

RefreshTimer::RefreshTimer(QObject* parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &RefreshTimer::timeout);
}

void RefreshTimer::setInterval(std::chrono::milliseconds interval)
{
    if (interval.count() < 0 || interval.count() > std::numeric_limits<std::int32_t>::max()) {
        throw std::out_of_range("Invalid timer interval");
    }
    m_interval = static_cast<int>(interval.count());
    if (m_enabled) {
        restart();
    }
}

void RefreshTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    restart();
}

void RefreshTimer::restart()
{
    m_timer.stop();
    // With an interval of 0 the Qt timer stays stopped, while m_enabled keeps saying the timer is
    // on.
    if (m_enabled && m_interval > 0) {
        m_timer.start(m_interval);
    }
}
