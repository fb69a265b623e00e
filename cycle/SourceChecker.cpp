/*
 * Checks catalog entries on a few threads of its own and reports each one back to the UI thread.
 * start() copies the entries, settings and capped limits into a shared Run, and up to
 * parallelChecks threads take indices from its atomic counter. Each index goes through
 * checkEntry(), which makes one GET, follows at most one redirect and lets judge() give the
 * verdict. Every result and each thread's end come to the UI thread as queued calls. The last
 * thread's end joins the threads, resets the run and emits finished().
 */
#include "cycle/SourceChecker.h"

#include "config/SourceCatalog.h"
#include "cycle/CycleState.h"
#include "cycle/FileType.h"

#include <algorithm>
#include <QElapsedTimer>
#include <stdexcept>

namespace {

// The last answer of one entry's check, as far as telling a picture from anything else needs it.
struct CheckedAnswer
{
    // The entry's own address, before any redirect.
    QString requestedAddress;
    // The redirect's target, or the requested address again where there was no redirect.
    QString finalAddress;
};

// The one place that tells a picture from anything else: the picture type the answer gives the
// cycle, or an empty text when it is no picture. The type comes from the addresses as the download
// finds it, the redirect's target first.
QString pictureTypeOf(const CheckedAnswer& answer)
{
    // The target's type wins; the requested address is read only when the target names no type.
    const QString type = scanFileType(answer.finalAddress);
    return type.isEmpty() ? scanFileType(answer.requestedAddress) : type;
}

QString notAPictureReason()
{
    return QStringLiteral("its address names none of %1").arg(fileTypes().join(QStringLiteral(", ")));
}

SourceCheckResult verdictOf(SourceCheckResult::Verdict verdict, qint64 bytes, const QString& why)
{
    SourceCheckResult result;
    result.verdict = verdict;
    result.bytes = bytes;
    result.why = why;
    return result;
}

// A dead entry reports no bytes.
SourceCheckResult dead(const QString& why)
{
    return verdictOf(SourceCheckResult::Verdict::Dead, 0, why);
}

// Why an answer that came in full cannot be a picture for the cycle, or an empty text.
QString whyUnusable(const HttpClient& client)
{
    // Both the code and the response text must say OK; a 404 gives "the answer is" followed by the
    // response text.
    if (client.responseCode() != 200 || !saysOk(client.responseText())) {
        return QStringLiteral("the answer is %1").arg(client.responseText());
    }
    if (client.bodyBytes() == 0) {
        return QStringLiteral("the answer is empty");
    }
    return QString();
}

bool isRedirect(long code)
{
    // Every code from 300 to 399 counts, both ends included.
    return code >= 300 && code <= 399;
}

void routeThroughProxy(HttpClient& client, const Settings& settings)
{
    // The rule the download follows: a proxy without a server or a port is not used.
    if (settings.useProxy && !settings.proxyServer.isEmpty() && settings.proxyPort) {
        client.setProxy(settings.proxyServer, *settings.proxyPort, settings.proxyUser,
                        settings.proxyPassword);
    }
}

std::unique_ptr<HttpClient> clientFor(const HttpLimits& limits, const Settings& settings,
                                      const std::atomic<bool>& aborted)
{
    auto client = std::make_unique<HttpClient>(limits);
    // The run's shared flag, so that cancel() can end this request while it runs.
    client->setAbortFlag(&aborted);
    routeThroughProxy(*client, settings);
    return client;
}

SourceCheckResult judge(const HttpClient& client, const CheckedAnswer& answer)
{
    // Checked in this order: an unusable answer first, then the body's bytes, then the type the
    // addresses name.
    if (const QString why = whyUnusable(client); !why.isEmpty()) {
        return dead(why);
    }
    // The answer's own bytes tell a page served in place of a picture, as they do for the download.
    if (!isPicture(client.bodyHead())) {
        const QByteArray contentType = client.contentType();
        return verdictOf(SourceCheckResult::Verdict::NotAPicture, client.bodyBytes(),
                         QStringLiteral("the answer is %1")
                             .arg(contentType.isEmpty() ? QStringLiteral("of no Content-Type")
                                                        : QString::fromUtf8(contentType)));
    }
    // The bytes look like a picture, but it is still no picture for the cycle when neither address
    // names a known type.
    const QString type = pictureTypeOf(answer);
    if (type.isEmpty()) {
        return verdictOf(SourceCheckResult::Verdict::NotAPicture, client.bodyBytes(), notAPictureReason());
    }
    SourceCheckResult works = verdictOf(SourceCheckResult::Verdict::Works, client.bodyBytes(), QString());
    works.pictureType = type;
    return works;
}

SourceCheckResult checkEntry(const QString& entry, const Settings& settings, HttpLimits limits,
                             const std::atomic<bool>& aborted)
{
    const QString line = SourceCatalog::trimEntry(entry);
    // Keeps what follows the first '~': "Moon ~ address" gives "address". Without a '~', indexOf()
    // returns -1, so mid(0) keeps the whole line.
    const QString address = SourceCatalog::trimEntry(line.mid(line.indexOf(QLatin1Char('~')) + 1));
    QElapsedTimer clock;
    clock.start();
    try {
        std::unique_ptr<HttpClient> client = clientFor(limits, settings, aborted);
        // May throw; the outer catch turns the failure into a Dead verdict.
        client->get(address);
        if (!isRedirect(client->responseCode())) {
            return judge(*client, CheckedAnswer{address, address});
        }
        const QString target = client->resolvedLocation();
        if (target.isEmpty()) {
            return dead(QStringLiteral("the answer is %1 without a target").arg(client->responseText()));
        }
        const QString movedTo = QStringLiteral("moved to %1: ").arg(target);
        // The redirect shares the entry's time; a whole second at least, as the client counts.
        limits.totalSeconds -= clock.elapsed() / 1000;
        if (limits.totalSeconds < 1) {
            return dead(movedTo + QStringLiteral("no time was left to follow it"));
        }
        // A fresh client with the reduced limits; the first one is destroyed here.
        client = clientFor(limits, settings, aborted);
        try {
            client->get(target);
        } catch (const std::exception& failure) {
            return dead(movedTo + QString::fromUtf8(failure.what()));
        }
        // Only one redirect is followed.
        if (isRedirect(client->responseCode())) {
            return dead(movedTo + QStringLiteral("that address redirects again"));
        }
        SourceCheckResult result = judge(*client, CheckedAnswer{address, target});
        // Works becomes Moved and a Dead reason gains the "moved to" prefix; a NotAPicture verdict
        // keeps its reason as it is.
        if (result.verdict == SourceCheckResult::Verdict::Works) {
            result.verdict = SourceCheckResult::Verdict::Moved;
            result.movedTo = target;
        } else if (result.verdict == SourceCheckResult::Verdict::Dead) {
            result.why = movedTo + result.why;
        }
        return result;
    } catch (const std::exception& failure) {
        return dead(QString::fromUtf8(failure.what()));
    }
}

} // namespace

QString SourceCheckResult::text() const
{
    switch (verdict) {
    case Verdict::Works:
        return QStringLiteral("Works: %1, %2 bytes").arg(pictureType).arg(bytes);
    case Verdict::Moved:
        // movedTo and pictureType fill %1 and %2, and the byte count fills %3.
        return QStringLiteral("Moved to %1: %2, %3 bytes").arg(movedTo, pictureType).arg(bytes);
    case Verdict::NotAPicture:
        return QStringLiteral("Not a picture: %1 bytes, %2").arg(bytes).arg(why);
    case Verdict::Dead:
        break;
    }
    return QStringLiteral("Dead: ") + why;
}

// Each thread holds its own shared pointer to the run, so the run stays alive for the threads
// whatever happens to m_run.
struct SourceChecker::Run
{
    QStringList entries;
    Settings settings;
    HttpLimits limits;
    // The post-increment hands each index to exactly one thread.
    std::atomic<int> nextIndex{0};
    std::atomic<bool> aborted{false};
};

SourceChecker::SourceChecker(QObject* parent) : QObject(parent) {}

SourceChecker::~SourceChecker()
{
    if (m_run) {
        // Stops the loops after their current request; the joins below then wait for that request
        // to end.
        m_run->aborted.store(true);
    }
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void SourceChecker::setTimeLimit(std::chrono::seconds limit)
{
    m_timeLimit = limit;
}

void SourceChecker::start(const QStringList& entries, const Settings& settings)
{
    if (isRunning()) {
        throw std::logic_error("A source check is still running");
    }
    m_run = std::make_shared<Run>();
    m_run->entries = entries;
    m_run->settings = settings;
    // Both limits are capped to the time limit: with the default of 15 s, no longer limit
    // survives.
    m_run->limits.totalSeconds = std::min<long>(m_run->limits.totalSeconds, m_timeLimit.count());
    m_run->limits.connectSeconds = std::min<long>(m_run->limits.connectSeconds, m_timeLimit.count());
    m_cancelled = false;
    // At most parallelChecks threads, and fewer for a shorter list.
    const int threadCount = std::min<int>(parallelChecks, static_cast<int>(entries.size()));
    if (threadCount == 0) {
        // An empty list still ends with finished(false), queued so that it comes after start() has
        // returned. No thread is made, so isRunning() stays false.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT finished(false); }, Qt::QueuedConnection);
        return;
    }
    m_runningThreads = threadCount;
    for (int count = 0; count < threadCount; ++count) {
        m_threads.emplace_back([this, run = m_run] {
            // A thread stops when the indices run out or the run is aborted.
            for (int index = run->nextIndex++; index < run->entries.size() && !run->aborted.load();
                 index = run->nextIndex++) {
                const SourceCheckResult result =
                    checkEntry(run->entries.at(index), run->settings, run->limits, run->aborted);
                // An aborted request says nothing about its source.
                if (run->aborted.load()) {
                    break;
                }
                QMetaObject::invokeMethod(
                    this,
                    [this, index, result] {
                        // Tested on the UI thread, so a result posted before cancel() but
                        // delivered after it is dropped.
                        if (!m_cancelled) {
                            Q_EMIT entryChecked(index, result);
                        }
                    },
                    Qt::QueuedConnection);
            }
            QMetaObject::invokeMethod(
                this, [this] { workerEnded(); }, Qt::QueuedConnection);
        });
    }
}

void SourceChecker::cancel()
{
    // Does nothing while no check runs.
    if (!isRunning()) {
        return;
    }
    m_cancelled = true;
    m_run->aborted.store(true);
}

void SourceChecker::workerEnded()
{
    // Only the last thread to end goes on.
    if (--m_runningThreads > 0) {
        return;
    }
    // Each thread's last act was to post this call: joining them waits for nothing.
    for (std::thread& thread : m_threads) {
        thread.join();
    }
    m_threads.clear();
    // With the threads cleared, isRunning() is false and start() may be called again.
    m_run.reset();
    Q_EMIT finished(m_cancelled);
}
