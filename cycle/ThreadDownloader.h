#pragma once

#include "cycle/DownloadJob.h"

#include <memory>
#include <thread>

// Runs each download on a thread of its own; at most one at a time. Messages reach the logs while
// the UI thread processes events. Destroying it (or abort()) ends a running download quickly:
// its remaining messages are dropped and its thread is joined.
class ThreadDownloader : public Downloader
{
    Q_OBJECT
public:
    // The logs must outlive every delivery, that is until this object is destroyed or aborted.
    explicit ThreadDownloader(Logs& logs, QObject* parent = nullptr);
    ~ThreadDownloader() override;

    // Apply from the next start(). Without a factory each run creates an HttpClient with the limits.
    void setLimits(const HttpClient::Limits& limits);
    void setClientFactory(DownloadJob::ClientFactory createClient);

    // Throws std::runtime_error while the previous download is still running.
    void start(const DownloadRequest& request) override;
    DownloadOutcome outcome() const override;
    DownloadResult result() const override;

    // Drops the remaining messages, ends the transfer and waits for the thread. The outcome is Failed then.
    void abort();

private:
    Logs& m_logs;
    HttpClient::Limits m_limits;
    DownloadJob::ClientFactory m_createClient;
    std::unique_ptr<MessageChannel> m_channel;
    std::unique_ptr<DownloadJob> m_worker;
    // The worker's outcome as the UI thread has seen it: it leaves Pending only after the worker's
    // last message has reached the logs.
    DownloadOutcome m_outcome = DownloadOutcome::Pending;
    std::thread m_thread;
};
