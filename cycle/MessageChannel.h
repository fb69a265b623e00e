#pragma once

#include "cycle/Downloader.h"

#include <functional>
#include <memory>
#include <QObject>

// Carries the worker's messages to the UI thread as queued calls: the worker goes on at once, and
// the UI thread performs the messages in the order they were sent whenever it processes events.
// Closing the channel drops every message not yet performed, so a worker can be joined from the UI
// thread at any time and never reaches objects that are being destroyed.
class MessageChannel
{
public:
    using Performer = std::function<void(const WorkerMessage&)>;

    // Construct on the UI thread: the performer runs there.
    explicit MessageChannel(Performer performer);
    ~MessageChannel();
    MessageChannel(const MessageChannel&) = delete;
    MessageChannel& operator=(const MessageChannel&) = delete;

    // Worker thread: queues the message. False when the channel is closed already.
    bool deliver(const WorkerMessage& message);

    // Worker thread: queues a call that runs on the UI thread after every message sent before it,
    // unless the channel is closed first.
    void deliverEnd(std::function<void()> end);

    // Any thread.
    void close();
    bool isClosed() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<QObject> m_uiContext;
};
