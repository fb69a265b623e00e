#pragma once

#include "cycle/LastPictures.h"
#include "cycle/Logs.h"

#include <optional>
#include <QObject>
#include <QString>

// What one download needs, copied from the cycle state and the in-memory settings when the worker
// starts: a change made on the settings pages during the transfer applies from the next download.
// How far a download has come. Set last by the worker, so the result is complete once it is no
// longer Pending.
enum class DownloadOutcome
{
    Pending,   // no result yet: not started or still running
    Finished,  // a complete "200 OK" answer with a body replaced the local picture
    Failed,    // the local picture is unchanged; the worker wrote the error line
    Unchanged, // the source's picture is the one it served last: the local picture is unchanged, no error
};

struct DownloadRequest
{
    QString sourceUrl;
    QString sourceTitle;
    QString dataFolder;
    QString imageType;
    QString localFile;
    bool typeFound = false;
    bool useProxy = false;
    QString proxyServer;
    std::optional<long> proxyPort;
    QString proxyUser;
    QString proxyPassword;
    // The source's last picture: the download asks for a new one only and counts the same bytes as
    // unchanged. Empty asks for the picture whatever it is.
    PictureValidators lastPicture;
    // Nothing is on show yet in this run: an unchanged picture is looked for in the local file, which
    // the last run may have left.
    bool lookForLastPicture = false;
    // While looking for it: the content hash of every picture the last runs remembered. A local file
    // that holds none of them was damaged (a crash before its bytes reached the disk) or removed, and
    // the source's picture is asked for in full rather than accepted as unchanged.
    QList<QByteArray> rememberedPictures;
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
    // Of the picture that replaced the local one.
    PictureValidators picture;
    // Unchanged, and the local file holds the source's last picture.
    bool lastPictureAtHand = false;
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
class Downloader : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts a worker off the UI thread and returns at once. Its messages reach the logs on the
    // UI thread as queued calls, in the order the worker sent them; finished() follows the last one.
    virtual void start(const DownloadRequest& request) = 0;

    // Pending until finished() is emitted for the download started last.
    virtual DownloadOutcome outcome() const = 0;

    // Valid once outcome() is no longer Pending.
    virtual DownloadResult result() const = 0;

Q_SIGNALS:
    // On the UI thread, once the worker's messages have reached the logs and its outcome is known.
    void finished();
};
