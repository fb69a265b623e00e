/*
 * Runs one picture download on a worker thread and passes its progress to the logs. For each
 * request, ThreadDownloader::start builds a fresh message channel and a getimage worker, then runs
 * Execute on a new thread. The worker sends numbered messages, which DeliverMessage turns into
 * status, error and activity lines. Execute sets a proxy when asked, makes a first GET that only
 * looks for a 302, lets followRedirect change the address, type and local file, then makes a
 * second GET into that file. The worker writes its result record before finish stores the outcome,
 * and done() and result() read both from the UI thread.
 */
#include "DownloadWorker.h"

#include "CycleState.h"
#include "FileType.h"
#include "Logs.h"

#include <QFile>
#include <QUrl>
#include <stdexcept>

namespace {

QString messageOf(const std::exception& failure)
{
    return QString::fromUtf8(failure.what());
}

// The scheme is compared without regard to case; a relative address has an empty scheme and is
// refused, as is any scheme other than http or https.
bool isWebAddress(const QString& address)
{
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

void DeliverMessage(Logs& logs, const WorkerMessage& message)
{
    switch (message.kind) {
    case 1:
        logs.SetStatus(message.text, message.colour);
        break;
    case 2:
        logs.AddErrorLine(message.text);
        break;
    case 3:
        logs.AddActivityLine(message.text);
        break;
    default:
        break;
    }
}

getimage::getimage(DownloadRequest request, MessageChannel& channel, ClientFactory createClient)
    : m_request(std::move(request)), m_channel(channel), m_createClient(std::move(createClient))
{
    // The record starts from the request, so a run that fails before any redirect still reports
    // the request's own address, type and local file.
    m_result.ResultText.clear();
    m_result.SourceUrl = m_request.SourceUrl;
    m_result.ImageExt = m_request.ImageExt;
    m_result.LocalFile = m_request.LocalFile;
    m_result.TypeFound = m_request.TypeFound;
}

void getimage::abort()
{
    // Execute hands the client a pointer to this flag, and the client polls it while a transfer
    // runs, so setting it needs no lock.
    m_aborted.store(true);
}

void getimage::send(int kind, const QString& text, StatusColour colour)
{
    // Every message goes through the one member m_message, which is overwritten before each
    // delivery.
    m_message.colour = colour;
    m_message.kind = kind;
    m_message.text = text;
    m_channel.deliver(m_message);
}

void getimage::finish(int outcome)
{
    // The release store pairs with the acquire load in done(), so a thread that sees a nonzero
    // outcome also sees every earlier write to m_result.
    m_done.store(outcome, std::memory_order_release);
}

void getimage::Execute()
{
    const QString& title = m_request.SourceTitle;

    std::unique_ptr<HttpClient> client;
    try {
        // A factory that throws ends the run here with outcome 2; the abort flag is handed over
        // only once a client exists.
        client = m_createClient();
        client->setAbortFlag(&m_aborted);
    } catch (const std::exception& failure) {
        send(2, timeStamp() + messageOf(failure) + QStringLiteral(" Error creating http object."));
        send(1, QStringLiteral("Error creating http object: ") + title, StatusColour::Red);
        finish(2);
        return;
    }
    m_result.ResultText.clear();

    // A proxy is set only when server and port are both filled in and Useproxy is exactly "1";
    // otherwise the client keeps the direct setting it was built with.
    if (!m_request.Proxyserver.isEmpty() && m_request.Useproxy == QLatin1String("1") &&
        !m_request.Proxyport.isEmpty()) {
        try {
            send(3, QStringLiteral("Requesting-Proxy-Server: ") + m_request.Proxyserver);
            send(3, QStringLiteral("Requesting-Proxy-User-Name: ") + m_request.Proxyuser);
            client->setProxy(m_request.Proxyserver, HttpClient::proxyPortFrom(m_request.Proxyport),
                             m_request.Proxyuser, m_request.Proxypassword);
        } catch (const std::exception& failure) {
            m_result.ResultText = client->responseText();
            send(2, timeStamp() + messageOf(failure) + QLatin1Char('[') + m_result.ResultText +
                        QStringLiteral("]  Error connecting!"));
            send(1, QStringLiteral("Error connecting!"), StatusColour::Red);
            client.reset();
            finish(2);
            return;
        }
    }

    try {
        // This first GET has no file: its body is counted but not stored, and only its status line
        // is looked at. The client follows no redirect itself, so a 302 arrives here as a usable
        // answer.
        client->get(m_result.SourceUrl);
        const QString status = client->responseText();
        if (status.contains(QLatin1String("HTTP/1.1 302")) ||
            status.contains(QLatin1String("HTTP/1.0 302"))) {
            followRedirect(*client);
        }
    } catch (const std::exception& failure) {
        // Reached both by a failed request and by a redirect that followRedirect refused.
        failRequest(messageOf(failure), *client);
        client.reset();
        finish(2);
        return;
    }

    // Opened only after the redirect, because followRedirect may have chosen a different local
    // file; Truncate makes the second GET write from the start.
    QFile file(m_result.LocalFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_result.ResultText = client->responseText();
        send(2, timeStamp() + file.errorString() + QLatin1Char('[') + m_result.ResultText +
                    QStringLiteral("] Error creating  file stream."));
        send(1, QStringLiteral("Error creating file stream: ") + title, StatusColour::Red);
        client.reset();
        finish(2);
        return;
    }

    try {
        // Fetches m_result.SourceUrl again, which is the redirect target when one was taken, and
        // this time writes the body into the file.
        client->get(m_result.SourceUrl, file);
    } catch (const std::exception& failure) {
        m_result.ResultText = client->responseText();
        send(2, timeStamp() + messageOf(failure) + QLatin1Char('[') + m_result.ResultText +
                    QStringLiteral("]  Error requesting image."));
        send(1, QStringLiteral("Error requesting image: ") + title, StatusColour::Red);
        file.close();
        send(3, QStringLiteral("Response-Text: ") + m_result.ResultText);
        client.reset();
        finish(2);
        return;
    }

    // Outcome 1 means only that the second request raised no error; nothing here checks the body.
    m_result.ResultText = client->responseText();
    send(3, QStringLiteral("Response-Text: ") + m_result.ResultText);
    file.close();
    client.reset();
    finish(1);
}

void getimage::followRedirect(const HttpClient& client)
{
    // resolvedLocation makes a relative Location absolute against the first request's address, so
    // "/cam/now.jpg" is checked for http or https like any other target.
    const QString target = client.resolvedLocation();
    // Only web addresses are fetched: a redirect must never make the program read a local file.
    if (!isWebAddress(target)) {
        throw std::runtime_error(
            QStringLiteral("Redirect to an address that is not http or https: %1").arg(target).toStdString());
    }
    const QString type = scanFileType(target);
    if (!type.isEmpty()) {
        m_result.TypeFound = 1;
        m_result.ImageExt = type;
    }
    // When a type is known from either the request or the redirect, the new address is used;
    // otherwise the original address stays and the extension becomes "ERR".
    if (m_result.TypeFound != 0) {
        m_result.SourceUrl = target;
    } else {
        m_result.ImageExt = QStringLiteral("ERR");
    }
    send(1, QStringLiteral("Requesting redirected image: ") + m_request.SourceTitle, StatusColour::Lime);
    // The local file is rebuilt from the data folder and the extension just chosen, and Execute
    // opens this one rather than the request's.
    m_result.LocalFile = localFileFor(m_request.DataFolder, m_result.ImageExt);
    send(3, QStringLiteral("Redirected-OutPut-File: ") + m_result.LocalFile);
    send(3, QStringLiteral("Redirected-Requesting-URL-Source: ") + m_result.SourceUrl);
}

void getimage::failRequest(const QString& problem, const HttpClient& client)
{
    m_result.ResultText = client.responseText();
    send(2, timeStamp() + problem + QLatin1Char('[') + m_result.ResultText +
                QStringLiteral("]  Error requesting image."));
    send(1, QStringLiteral("Error requesting image: ") + m_request.SourceTitle, StatusColour::Red);
    send(3, QStringLiteral("Response-Text: ") + m_result.ResultText);
}

ThreadDownloader::ThreadDownloader(Logs& logs, QObject* parent) : QObject(parent), m_logs(logs) {}

ThreadDownloader::~ThreadDownloader()
{
    // Ends and joins any running download before the members its thread uses are destroyed.
    abort();
}

void ThreadDownloader::setLimits(const HttpClient::Limits& limits)
{
    m_limits = limits;
}

void ThreadDownloader::setClientFactory(getimage::ClientFactory createClient)
{
    m_createClient = std::move(createClient);
}

void ThreadDownloader::start(const DownloadRequest& request)
{
    // A finished worker's thread is joined before its object is dropped; a worker still at 0 makes
    // start throw and leaves the running download untouched.
    if (m_thread.joinable()) {
        if (m_worker->done() == 0) {
            throw std::runtime_error("A download is still running");
        }
        m_thread.join();
    }
    m_worker.reset();
    // Each run gets a new channel, created before the worker that keeps a reference to it; the
    // lambda holds the logs by reference.
    m_channel = std::make_unique<MessageChannel>(
        [&logs = m_logs](const WorkerMessage& message) { DeliverMessage(logs, message); });
    // The limits are copied now: a change during the run applies from the next one.
    getimage::ClientFactory createClient = m_createClient;
    if (!createClient) {
        createClient = [limits = m_limits] { return std::make_unique<HttpClient>(limits); };
    }
    m_worker = std::make_unique<getimage>(request, *m_channel, std::move(createClient));
    // The thread gets the raw pointer; m_worker keeps the object alive until the next start or
    // destruction, and both join the thread first.
    m_thread = std::thread([worker = m_worker.get()] { worker->Execute(); });
}

int ThreadDownloader::done() const
{
    // 0 both before the first start and while the worker runs.
    return m_worker ? m_worker->done() : 0;
}

DownloadResult ThreadDownloader::result() const
{
    // Returns a copy of the worker's record, or an empty record before the first start.
    return m_worker ? m_worker->result() : DownloadResult();
}

void ThreadDownloader::abort()
{
    // The channel is closed first so that messages sent during the wind-down never reach the logs;
    // the abort flag then ends the transfer, and the join waits for Execute to return.
    if (m_channel) {
        m_channel->close();
    }
    if (m_worker) {
        m_worker->abort();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
