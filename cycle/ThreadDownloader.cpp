#include "cycle/ThreadDownloader.h"

#include "cycle/Logs.h"

#include <stdexcept>

ThreadDownloader::ThreadDownloader(Logs& logs, QObject* parent) : Downloader(parent), m_logs(logs) {}

ThreadDownloader::~ThreadDownloader()
{
    abort();
}

void ThreadDownloader::setLimits(const HttpClient::Limits& limits)
{
    m_limits = limits;
}

void ThreadDownloader::setClientFactory(DownloadJob::ClientFactory createClient)
{
    m_createClient = std::move(createClient);
}

void ThreadDownloader::start(const DownloadRequest& request)
{
    if (m_thread.joinable()) {
        if (m_outcome == DownloadOutcome::Pending) {
            throw std::runtime_error("A download is still running");
        }
        m_thread.join();
    }
    m_worker.reset();
    m_channel = std::make_unique<MessageChannel>(
        [&logs = m_logs](const WorkerMessage& message) { deliverMessage(logs, message); });
    // The limits are copied now: a change during the run applies from the next one.
    DownloadJob::ClientFactory createClient = m_createClient;
    if (!createClient) {
        createClient = [limits = m_limits] { return std::make_unique<HttpClient>(limits); };
    }
    m_worker = std::make_unique<DownloadJob>(request, *m_channel, std::move(createClient));
    m_outcome = DownloadOutcome::Pending;
    m_thread = std::thread([this, worker = m_worker.get(), channel = m_channel.get()] {
        worker->run();
        channel->deliverEnd([this, worker] {
            m_outcome = worker->outcome();
            Q_EMIT finished();
        });
    });
}

DownloadOutcome ThreadDownloader::outcome() const
{
    return m_outcome;
}

DownloadResult ThreadDownloader::result() const
{
    return m_worker ? m_worker->result() : DownloadResult();
}

void ThreadDownloader::abort()
{
    if (m_channel) {
        m_channel->close();
    }
    if (m_worker) {
        m_worker->abort();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_worker) {
        m_outcome = m_worker->outcome();
    }
}
