#pragma once

#include "Downloader.h"
#include "HttpClient.h"
#include "MessageChannel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <QObject>
#include <thread>

class Logs;

// Performs one worker message on the UI thread: 1 status panel, 2 error line, 3 activity line;
// any other kind does nothing.
void DeliverMessage(Logs& logs, const WorkerMessage& message);

// One download: fetches the request's picture into its local file (a first GET only to see whether
// the source redirects, one 302 followed, a second GET into the file) and reports each step through
// the message channel. Works on its own copy of the request and writes its own result record;
// Done is set last, so the result is complete once done() != 0.
class getimage
{
public:
    using ClientFactory = std::function<std::unique_ptr<HttpClient>()>;

    getimage(DownloadRequest request, MessageChannel& channel, ClientFactory createClient);

    // The body of the worker thread.
    void Execute();

    // Any thread: ends a running request at once; the run then takes its failure path.
    void abort();

    // 0 while running, 1 when the second request returned without error, 2 on failure.
    int done() const { return m_done.load(std::memory_order_acquire); }
    // Valid once done() != 0.
    const DownloadResult& result() const { return m_result; }

private:
    void send(int kind, const QString& text, StatusColour colour = StatusColour::Lime);
    void failRequest(const QString& problem, const HttpClient& client);
    void followRedirect(const HttpClient& client);
    void finish(int outcome);

    // The message being handed over.
    WorkerMessage m_message;

    DownloadRequest m_request;
    DownloadResult m_result;
    MessageChannel& m_channel;
    ClientFactory m_createClient;
    std::atomic<bool> m_aborted{false};
    std::atomic<int> m_done{0};
};

// Runs each download on a thread of its own; at most one at a time. Messages reach the logs while
// the UI thread processes events. Destroying it (or abort()) ends a running download quickly:
// its remaining messages are dropped and its thread is joined.
class ThreadDownloader : public QObject, public Downloader
{
    Q_OBJECT
public:
    // The logs must outlive every delivery, that is until this object is destroyed or aborted.
    explicit ThreadDownloader(Logs& logs, QObject* parent = nullptr);
    ~ThreadDownloader() override;

    // Apply from the next start(). Without a factory each run creates an HttpClient with the limits.
    void setLimits(const HttpClient::Limits& limits);
    void setClientFactory(getimage::ClientFactory createClient);

    // Throws std::runtime_error while the previous download is still running.
    void start(const DownloadRequest& request) override;
    int done() const override;
    DownloadResult result() const override;

    // Drops the remaining messages, ends the transfer and waits for the thread. done() is 2 then.
    void abort();

private:
    Logs& m_logs;
    HttpClient::Limits m_limits;
    getimage::ClientFactory m_createClient;
    std::unique_ptr<MessageChannel> m_channel;
    std::unique_ptr<getimage> m_worker;
    std::thread m_thread;
};
