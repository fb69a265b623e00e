#pragma once

#include "cycle/DownloadJob.h"

#include <future>
#include <memory>
#include <QThread>

// Runs each download on a worker thread that it keeps for its whole life, with one HTTP client that
// it keeps as well, so that a download reuses the connection an earlier one left open; at most one
// download at a time. Messages reach the logs while the UI thread processes events. Destroying it (or
// abort()) ends a running download quickly: its remaining messages are dropped and it is waited for.
class ThreadDownloader : public Downloader
{
    Q_OBJECT
public:
    // The logs must outlive every delivery, that is until this object is destroyed or aborted.
    explicit ThreadDownloader(Logs& logs, QObject* parent = nullptr);
    ~ThreadDownloader() override;

    // Apply from the next start(), with a client made afresh. Without a factory the client is an
    // HttpClient with the limits.
    void setLimits(const HttpClient::Limits& limits);
    void setClientFactory(DownloadJob::ClientFactory createClient);

    // Throws std::runtime_error while the previous download is still running.
    void start(const DownloadRequest& request) override;
    DownloadOutcome outcome() const override;
    DownloadResult result() const override;

    // Drops the remaining messages, ends the transfer and waits for the download. The outcome is
    // Failed then.
    void abort();

private:
    // Worker thread, while a download runs: the kept client, made when there is none.
    HttpClient& client();
    // Waits until the last download has left the worker thread.
    void waitForWorker();

    Logs& m_logs;
    HttpClient::Limits m_limits;
    DownloadJob::ClientFactory m_createClient;
    // The limits or the factory changed since the kept client was made.
    bool m_clientOutdated = false;
    // Used by one download at a time on the worker thread; replaced on the UI thread only between
    // downloads, so that a change made during a download applies from the next one.
    DownloadJob::ClientFactory m_makeClient;
    std::unique_ptr<HttpClient> m_client;
    std::unique_ptr<MessageChannel> m_channel;
    std::unique_ptr<DownloadJob> m_worker;
    // The worker's outcome as the UI thread has seen it: it leaves Pending only after the worker's
    // last message has reached the logs.
    DownloadOutcome m_outcome = DownloadOutcome::Pending;
    // Ready once the running download has left the worker thread.
    std::future<void> m_workerDone;
    QThread m_thread;
    // Lives on the worker thread: the downloads are queued calls in its context.
    std::unique_ptr<QObject> m_threadContext;
};
