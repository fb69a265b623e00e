#include "cycle/MessageChannel.h"

#include <condition_variable>
#include <mutex>

struct MessageChannel::State
{
    std::mutex mutex;
    std::condition_variable delivered;
    bool closed = false;
    quint64 posted = 0;
    quint64 performed = 0;
    WorkerMessage pending;
    Performer performer;

    // UI thread. The performer runs without the lock, so a handler that it reaches may close the
    // channel.
    void perform(quint64 number)
    {
        WorkerMessage message;
        {
            const std::lock_guard lock(mutex);
            if (closed || number != posted) {
                return;
            }
            message = pending;
        }
        performer(message);
        {
            const std::lock_guard lock(mutex);
            performed = number;
        }
        delivered.notify_all();
    }
};

MessageChannel::MessageChannel(Performer performer)
    : m_state(std::make_shared<State>()), m_uiContext(std::make_unique<QObject>())
{
    m_state->performer = std::move(performer);
}

MessageChannel::~MessageChannel()
{
    close();
}

bool MessageChannel::deliver(const WorkerMessage& message)
{
    std::unique_lock lock(m_state->mutex);
    if (m_state->closed) {
        return false;
    }
    m_state->pending = message;
    const quint64 number = ++m_state->posted;
    // The call holds the state, not the channel: a posted call that runs late finds it closed.
    QMetaObject::invokeMethod(
        m_uiContext.get(), [state = m_state, number] { state->perform(number); }, Qt::QueuedConnection);
    m_state->delivered.wait(lock, [&] { return m_state->closed || m_state->performed >= number; });
    return m_state->performed >= number;
}

void MessageChannel::close()
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->closed = true;
    }
    m_state->delivered.notify_all();
}

bool MessageChannel::isClosed() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->closed;
}
