#pragma once

#include "cycle/Downloader.h"

#include <functional>
#include <memory>
#include <QObject>

// Hands the worker's messages to the UI thread one at a time: the worker waits until the UI thread
// has performed each (while it processes events), so the messages appear in order and all before
// the worker reports its end. Closing the channel releases a waiting worker at once and drops
// every later message, so a worker can be joined from the UI thread without a deadlock and never
// reaches objects that are being destroyed.
class MessageChannel
{
public:
    using Performer = std::function<void(const WorkerMessage&)>;

    // Construct on the UI thread: the performer runs there.
    explicit MessageChannel(Performer performer);
    ~MessageChannel();
    MessageChannel(const MessageChannel&) = delete;
    MessageChannel& operator=(const MessageChannel&) = delete;

    // Worker thread: true once the UI thread has performed the message, false when the channel was
    // closed before that.
    bool deliver(const WorkerMessage& message);

    // Any thread.
    void close();
    bool isClosed() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::unique_ptr<QObject> m_uiContext;
};
