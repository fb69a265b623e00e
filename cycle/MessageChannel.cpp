#include "cycle/MessageChannel.h"

#include <mutex>

struct MessageChannel::State
{
    mutable std::mutex mutex;
    bool closed = false;
    Performer performer;

    bool isClosed() const
    {
        const std::lock_guard lock(mutex);
        return closed;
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
    if (m_state->isClosed()) {
        return false;
    }
    // The call holds the state, not the channel: a call that runs after the close finds it closed.
    // The performer runs without the lock, so a handler that it reaches may close the channel.
    QMetaObject::invokeMethod(
        m_uiContext.get(),
        [state = m_state, message] {
            if (!state->isClosed()) {
                state->performer(message);
            }
        },
        Qt::QueuedConnection);
    return true;
}

void MessageChannel::deliverEnd(std::function<void()> end)
{
    QMetaObject::invokeMethod(
        m_uiContext.get(),
        [state = m_state, end = std::move(end)] {
            if (!state->isClosed()) {
                end();
            }
        },
        Qt::QueuedConnection);
}

void MessageChannel::close()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->closed = true;
}

bool MessageChannel::isClosed() const
{
    return m_state->isClosed();
}
