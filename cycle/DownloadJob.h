#pragma once

#include "cycle/Downloader.h"
#include "cycle/HttpClient.h"
#include "cycle/MessageChannel.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class Logs;

// Performs one worker message on the UI thread: the status panel, an error line or an activity line.
void deliverMessage(Logs& logs, const WorkerMessage& message);

// One download: fetches the request's picture into its local file (one GET, whose body goes into a
// file beside it; a 302 is followed with a second GET, into a file beside the local file the redirect
// chose) that replaces it only when it is a complete "200 OK" answer whose body is a picture that differs
// from the source's last one; a "304 Not Modified" or the same bytes leave it unchanged; any other answer
// fails the download) and reports each step through the message channel. Works on its own copy of the
// request and writes its own result record; the outcome is set last, so the result is complete once it
// is no longer Pending.
class DownloadJob
{
public:
    using ClientFactory = std::function<std::unique_ptr<HttpClient>()>;
    // Gives the client the download uses, which may have served downloads before; throws when there is
    // none to be had.
    using ClientSource = std::function<HttpClient&()>;

    DownloadJob(DownloadRequest request, MessageChannel& channel, ClientSource client);

    // The body of the worker thread.
    void run();

    // Any thread: ends a running request at once; the run then takes its failure path.
    void abort();

    DownloadOutcome outcome() const { return m_outcome.load(std::memory_order_acquire); }
    // Valid once outcome() is no longer Pending.
    const DownloadResult& result() const { return m_result; }

private:
    void fetch(HttpClient& client);
    void send(MessageKind kind, const QString& text, StatusColour colour = StatusColour::Lime);
    // Makes a request; false when the download ended with it: reported as failed when it threw, or
    // as unchanged when the server answered 304.
    bool requestGoesOn(const HttpClient& client, const std::function<void()>& request);
    void failRequest(const QString& problem, const HttpClient& client);
    void followRedirect(const HttpClient& client);
    void reportUnchanged(const QString& why, const HttpClient& client);
    void finish(DownloadOutcome outcome);
    // Whether the local file, looked at for the last run's picture, holds none that was remembered.
    bool pictureAtHandDamaged();

    DownloadRequest m_request;
    DownloadResult m_result;
    MessageChannel& m_channel;
    ClientSource m_client;
    std::optional<bool> m_pictureAtHandDamaged;
    std::atomic<bool> m_aborted{false};
    std::atomic<DownloadOutcome> m_outcome{DownloadOutcome::Pending};
};
