#pragma once

#include "Logs.h"

#include <QString>

// What one download needs, copied from the cycle state and the in-memory settings when the worker
// starts: a change made on the settings pages during the transfer applies from the next download.
struct DownloadRequest
{
    QString SourceUrl;
    QString SourceTitle;
    QString DataFolder;
    QString ImageExt;
    QString LocalFile;
    int TypeFound = 0;
    QString Useproxy;
    QString Proxyserver;
    QString Proxyport;
    QString Proxyuser;
    QString Proxypassword;
};

// The worker's own result record; the cycle copies it into the cycle state once done() != 0.
struct DownloadResult
{
    QString ResultText;
    QString SourceUrl;
    QString ImageExt;
    QString LocalFile;
    int TypeFound = 0;
};

// One message of the worker, handed to the UI thread: 1 status panel, 2 error line, 3 activity line.
struct WorkerMessage
{
    StatusColour colour = StatusColour::Lime;
    int kind = 0;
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

    // 0 while running, 1 when the transfer finished, 2 when it failed. Set last by the worker.
    virtual int done() const = 0;

    // Valid once done() != 0.
    virtual DownloadResult result() const = 0;
};
