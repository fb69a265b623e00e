#pragma once

#include "cycle/Logs.h"
#include "pacing/Pacing.h"

#include <QString>

// What one download needs, copied from the cycle state and the in-memory settings when the worker
// starts: a change made on the settings pages during the transfer applies from the next download.
// How far a download has come. Set last by the worker, so the result is complete once it is no
// longer Pending.
enum class DownloadOutcome
{
    Pending,  // no result yet: not started or still running
    Finished, // a complete "200 OK" answer with a body replaced the local picture
    Failed,   // the local picture is unchanged; the worker wrote the error line
};

struct DownloadRequest
{
    QString sourceUrl;
    QString sourceTitle;
    QString dataFolder;
    QString imageType;
    QString localFile;
    bool typeFound = false;
    QString useProxy;
    QString proxyServer;
    QString proxyPort;
    QString proxyUser;
    QString proxyPassword;
};

// The worker's own result record; the cycle copies it into the cycle state once its outcome is no longer
// Pending.
struct DownloadResult
{
    QString resultText;
    QString sourceUrl;
    QString imageType;
    QString localFile;
    bool typeFound = false;
};

// Where a worker message goes on the UI thread.
enum class MessageKind
{
    Status,
    ErrorLine,
    ActivityLine,
};

// One message of the worker, handed to the UI thread.
struct WorkerMessage
{
    StatusColour colour = StatusColour::Lime;
    MessageKind kind = MessageKind::Status;
    QString text;
};

// Starts download workers. At most one runs at a time.
class Downloader
{
public:
    virtual ~Downloader() = default;

    // Starts a worker on a thread of its own. Its messages are delivered to the logs on the UI
    // thread, in order and each before the worker goes on, while the UI thread processes events.
    virtual void start(const DownloadRequest& request) = 0;

    virtual DownloadOutcome outcome() const = 0;

    // Valid once outcome() is no longer Pending.
    virtual DownloadResult result() const = 0;

    // Rings once the outcome of the download started last has left Pending, so that a wait for it
    // ends then.
    virtual const Pacing::WakeUp& finished() const = 0;
};
