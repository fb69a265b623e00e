#pragma once

#include "config/Settings.h"
#include "cycle/HttpClient.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <thread>
#include <vector>

// What trying one catalog entry found.
struct SourceCheckResult
{
    enum class Verdict
    {
        Works,       // a picture at the entry's own address
        Moved,       // a picture, after one redirect to movedTo
        NotAPicture, // an answer, but no picture
        Dead,        // no usable answer: why says what went wrong
    };

    Verdict verdict = Verdict::Dead;
    QString pictureType;
    qint64 bytes = 0;
    QString movedTo;
    QString why;

    // One line for the results list and the activity log, e.g. "Works: JPG, 40213 bytes".
    QString text() const;
};

// Tries every entry of a catalog the way a download fetches it (one GET through the program's
// proxy with the download's limits, one redirect followed), a few entries at a time on worker threads
// of its own, and reports each entry as it is done. Nothing is written to disk. Lives on the UI
// thread; its signals come there.
class SourceChecker : public QObject
{
    Q_OBJECT
public:
    static constexpr int parallelChecks = 4;
    // A source that takes longer is of no use for a picture refreshed every few minutes, and the
    // user is waiting for the list.
    static constexpr std::chrono::seconds defaultTimeLimit{15};

    explicit SourceChecker(QObject* parent = nullptr);
    // Cancels a running check and waits for its threads.
    ~SourceChecker() override;

    // Applies from the next start(): no entry's check lasts longer, redirect included.
    void setTimeLimit(std::chrono::seconds limit);

    // Checks the entries (lines holding "~": description ~ address) with the proxy settings as they
    // are now. Throws std::logic_error while a check is still running or winding down.
    void start(const QStringList& entries, const Settings& settings);
    // Ends the running requests at once: no further entryChecked() comes, and finished(true)
    // follows once the threads have ended.
    void cancel();
    // From start() until finished() is emitted.
    bool isRunning() const { return !m_threads.empty(); }

Q_SIGNALS:
    // index into the entries given to start(); in the order the checks end.
    void entryChecked(int index, const SourceCheckResult& result);
    void finished(bool cancelled);

private:
    struct Run;

    void workerEnded();

    std::chrono::seconds m_timeLimit = defaultTimeLimit;
    std::shared_ptr<Run> m_run;
    std::vector<std::thread> m_threads;
    int m_runningThreads = 0;
    bool m_cancelled = false;
};
