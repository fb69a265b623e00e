/*
 * Runs downloads as queued calls on a context object that lives on a thread of its own. start()
 * hands each call a DownloadJob that fetches through the kept client and a MessageChannel that
 * delivers the job's messages to the logs. m_outcome is set and finished() emitted only through
 * the callback given to deliverEnd(). A promise tells the UI thread when the call has left the
 * worker thread.
 */
#include "cycle/ThreadDownloader.h"

#include "cycle/Logs.h"

#include <stdexcept>

ThreadDownloader::ThreadDownloader(Logs& logs, QObject* parent)
    : Downloader(parent), m_logs(logs), m_threadContext(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("Download"));
    m_threadContext->moveToThread(&m_thread);
    m_thread.start();
}

ThreadDownloader::~ThreadDownloader()
{
    abort();
    m_thread.quit();
    m_thread.wait();
}

void ThreadDownloader::setLimits(const HttpClient::Limits& limits)
{
    // The same limits keep the client and the connection it holds.
    if (limits == m_limits) {
        return;
    }
    m_limits = limits;
    m_clientOutdated = true;
}

void ThreadDownloader::setClientFactory(DownloadJob::ClientFactory createClient)
{
    m_createClient = std::move(createClient);
    m_clientOutdated = true;
}

HttpClient& ThreadDownloader::client()
{
    if (!m_client) {
        m_client = m_makeClient();
    }
    return *m_client;
}

void ThreadDownloader::start(const DownloadRequest& request)
{
    // A job whose outcome is set may still be on the worker thread; waitForWorker() waits for it
    // to leave.
    if (m_worker && m_outcome == DownloadOutcome::Pending) {
        throw std::runtime_error("A download is still running");
    }
    waitForWorker();
    m_worker.reset();
    // The first start() always builds the factory, since m_makeClient is empty until then.
    if (m_clientOutdated || !m_makeClient) {
        m_client.reset();
        m_makeClient = m_createClient;
        if (!m_makeClient) {
            // The limits are copied into the factory, so a later setLimits() leaves it untouched.
            m_makeClient = [limits = m_limits] { return std::make_unique<HttpClient>(limits); };
        }
        m_clientOutdated = false;
    }
    m_channel = std::make_unique<MessageChannel>(
        [&logs = m_logs](const WorkerMessage& message) { deliverMessage(logs, message); });
    m_worker =
        std::make_unique<DownloadJob>(request, *m_channel, [this]() -> HttpClient& { return client(); });
    m_outcome = DownloadOutcome::Pending;
    auto workerDone = std::make_shared<std::promise<void>>();
    m_workerDone = workerDone->get_future();
    QMetaObject::invokeMethod(
        m_threadContext.get(),
        [this, worker = m_worker.get(), channel = m_channel.get(), workerDone] {
            worker->run();
            // libcurl holds the proxy's credentials as long as its handle lives: they go with the
            // download that needed them, and the next one makes a client of its own.
            if (m_client && m_client->holdsProxyCredentials()) {
                m_client.reset();
            }
            channel->deliverEnd([this, worker] {
                m_outcome = worker->outcome();
                Q_EMIT finished();
            });
            // Set last, after the client may have been let go and the end handed to the channel.
            workerDone->set_value();
        },
        Qt::QueuedConnection);
}

DownloadOutcome ThreadDownloader::outcome() const
{
    return m_outcome;
}

DownloadResult ThreadDownloader::result() const
{
    // Before any download, an empty result.
    return m_worker ? m_worker->result() : DownloadResult();
}

void ThreadDownloader::waitForWorker()
{
    if (m_workerDone.valid()) {
        m_workerDone.wait();
    }
}

void ThreadDownloader::abort()
{
    if (m_channel) {
        // The channel is closed first so that the job's remaining messages are dropped; the
        // transfer is ended and waited for after that.
        m_channel->close();
    }
    if (m_worker) {
        m_worker->abort();
    }
    waitForWorker();
    if (m_worker) {
        // Read straight from the job once it has left the worker thread.
        m_outcome = m_worker->outcome();
    }
}
