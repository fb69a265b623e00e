#include "cycle/DownloadJob.h"

#include "cycle/ContentHash.h"
#include "cycle/CycleState.h"
#include "cycle/FileType.h"
#include "cycle/Logs.h"
#include "cycle/PictureReplacement.h"
#include "cycle/StatusTexts.h"

#include <optional>
#include <QUrl>
#include <stdexcept>

namespace {

constexpr long notModified = 304;

QString messageOf(const std::exception& failure)
{
    return QString::fromUtf8(failure.what());
}

bool isWebAddress(const QString& address)
{
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Why the second answer cannot replace the picture on show, or an empty text when it can. Only an
// answer the refresh cycle counts as a success may do so, and only with a picture in it; any other
// would leave the desktop, the viewer and the archive an empty file or a page that is no picture.
QString whyNoPicture(const HttpClient& client, const QString& title)
{
    const long code = client.responseCode();
    if (code >= 300 && code <= 399) {
        return QStringLiteral("The answer is a redirect that is not followed");
    }
    if (code != 200) {
        return QStringLiteral("The answer carries no picture (status %1)").arg(code);
    }
    if (!saysOk(client.responseText())) {
        return QStringLiteral("The answer's status line does not say OK");
    }
    if (client.bodyBytes() == 0) {
        return QStringLiteral("The answer is empty");
    }
    if (!isPicture(client.bodyHead())) {
        return notAPicture(title, client.contentType(), client.bodyBytes());
    }
    return QString();
}

// The client outlives the download, its abort flag does not.
class AbortFlagLoan
{
public:
    AbortFlagLoan(HttpClient& client, const std::atomic<bool>& flag) : m_client(client)
    {
        m_client.setAbortFlag(&flag);
    }
    ~AbortFlagLoan() { m_client.setAbortFlag(nullptr); }
    AbortFlagLoan(const AbortFlagLoan&) = delete;
    AbortFlagLoan& operator=(const AbortFlagLoan&) = delete;

private:
    HttpClient& m_client;
};

} // namespace

void deliverMessage(Logs& logs, const WorkerMessage& message)
{
    switch (message.kind) {
    case MessageKind::Status:
        logs.setStatus(message.text, message.colour);
        break;
    case MessageKind::ErrorLine:
        logs.addErrorLine(message.text);
        break;
    case MessageKind::ActivityLine:
        logs.addActivityLine(message.text);
        break;
    }
}

DownloadJob::DownloadJob(DownloadRequest request, MessageChannel& channel, ClientSource client)
    : m_request(std::move(request)), m_channel(channel), m_client(std::move(client))
{
    m_result.resultText.clear();
    m_result.sourceUrl = m_request.sourceUrl;
    m_result.imageType = m_request.imageType;
    m_result.localFile = m_request.localFile;
    m_result.typeFound = m_request.typeFound;
}

void DownloadJob::abort()
{
    m_aborted.store(true);
}

void DownloadJob::send(MessageKind kind, const QString& text, StatusColour colour)
{
    m_channel.deliver(WorkerMessage{.colour = colour, .kind = kind, .text = text});
}

void DownloadJob::finish(DownloadOutcome outcome)
{
    m_outcome.store(outcome, std::memory_order_release);
}

void DownloadJob::run()
{
    const QString& title = m_request.sourceTitle;

    HttpClient* client = nullptr;
    try {
        client = &m_client();
    } catch (const std::exception& failure) {
        send(MessageKind::ErrorLine,
             sourceErrorStart(title) + messageOf(failure) + QStringLiteral(" Error creating http object."));
        send(MessageKind::Status, QStringLiteral("Error creating http object: ") + title, StatusColour::Red);
        finish(DownloadOutcome::Failed);
        return;
    }
    const AbortFlagLoan abortFlag(*client, m_aborted);
    fetch(*client);
}

bool DownloadJob::requestGoesOn(const HttpClient& client, const std::function<void()>& request)
{
    try {
        request();
    } catch (const std::exception& failure) {
        failRequest(messageOf(failure), client);
        finish(DownloadOutcome::Failed);
        return false;
    }
    if (client.responseCode() == notModified) {
        reportUnchanged(QStringLiteral("the server answered ") + client.responseText(), client);
        finish(DownloadOutcome::Unchanged);
        return false;
    }
    return true;
}

void DownloadJob::fetch(HttpClient& client)
{
    const QString& title = m_request.sourceTitle;
    m_result.resultText.clear();

    try {
        if (!m_request.proxyServer.isEmpty() && m_request.useProxy && m_request.proxyPort) {
            send(MessageKind::ActivityLine,
                 QStringLiteral("Requesting-Proxy-Server: ") + m_request.proxyServer);
            send(MessageKind::ActivityLine,
                 QStringLiteral("Requesting-Proxy-User-Name: ") + m_request.proxyUser);
            client.setProxy(m_request.proxyServer, *m_request.proxyPort, m_request.proxyUser,
                            m_request.proxyPassword);
        } else {
            client.clearProxy();
        }
    } catch (const std::exception& failure) {
        // No request of this download has been answered: the client's last status line, if any, is an
        // earlier download's.
        send(MessageKind::ErrorLine, sourceErrorStart(title) +
                                         messageAndAnswer(messageOf(failure), m_result.resultText) +
                                         QStringLiteral("  Error connecting!"));
        send(MessageKind::Status, QStringLiteral("Error connecting!"), StatusColour::Red);
        finish(DownloadOutcome::Failed);
        return;
    }

    // The first answer is the picture itself unless it redirects, so its body goes straight into a
    // temporary file beside the local file. That file replaces the local one only once it is complete,
    // so the picture the desktop and the viewer show is never swapped for a torn one. A file that
    // cannot be made is reported only where the answer would have gone into it.
    std::optional<PictureReplacement> file(std::in_place, m_result.localFile);
    bool fileOpen = file->open();
    bool redirected = false;
    const auto getInto = [&] {
        if (fileOpen) {
            client.get(m_result.sourceUrl, file->device());
        } else {
            client.get(m_result.sourceUrl);
        }
    };
    const bool answered = requestGoesOn(client, [&] {
        client.setConditions(m_request.lastPicture.etag, m_request.lastPicture.lastModified);
        getInto();
        if (client.responseCode() == notModified && pictureAtHandDamaged()) {
            // The server's copy is the only sound one left.
            client.setConditions({}, {});
            file.emplace(m_result.localFile);
            fileOpen = file->open();
            getInto();
        }
        const QString status = client.responseText();
        if (status.contains(QLatin1String("HTTP/1.1 302")) ||
            status.contains(QLatin1String("HTTP/1.0 302"))) {
            followRedirect(client);
            redirected = true;
        }
    });
    if (!answered) {
        return;
    }

    if (redirected) {
        // The redirect's own body is dropped with its file; the target's goes under the name it chose.
        file.emplace(m_result.localFile);
        fileOpen = file->open();
    }
    if (!fileOpen) {
        m_result.resultText = client.responseText();
        send(MessageKind::ErrorLine, sourceErrorStart(title) +
                                         messageAndAnswer(file->errorString(), m_result.resultText) +
                                         QStringLiteral(" Error creating  file stream."));
        send(MessageKind::Status, QStringLiteral("Error creating file stream: ") + title, StatusColour::Red);
        finish(DownloadOutcome::Failed);
        return;
    }

    if (redirected && !requestGoesOn(client, [&] { client.get(m_result.sourceUrl, file->device()); })) {
        return;
    }

    if (const QString problem = whyNoPicture(client, title); !problem.isEmpty()) {
        failRequest(problem, client);
        finish(DownloadOutcome::Failed);
        return;
    }
    m_result.picture = PictureValidators{client.etag(), client.lastModified(), client.writtenBodyHash()};
    // A server without validators serves the same bytes again; they must not count as a new picture.
    if (!m_request.lastPicture.contentHash.isEmpty() &&
        m_result.picture.contentHash == m_request.lastPicture.contentHash) {
        // The same bytes mend a damaged local file, which then shows as the last run's picture.
        if (pictureAtHandDamaged() && !file->commit()) {
            failRequest(file->errorString(), client);
            finish(DownloadOutcome::Failed);
            return;
        }
        reportUnchanged(QStringLiteral("the picture is the same as the last one of this source"), client);
        finish(DownloadOutcome::Unchanged);
        return;
    }
    if (!file->commit()) {
        failRequest(file->errorString(), client);
        finish(DownloadOutcome::Failed);
        return;
    }
    m_result.resultText = client.responseText();
    send(MessageKind::ActivityLine, QStringLiteral("Response-Text: ") + m_result.resultText);
    finish(DownloadOutcome::Finished);
}

bool DownloadJob::pictureAtHandDamaged()
{
    if (!m_pictureAtHandDamaged) {
        m_pictureAtHandDamaged =
            m_request.lookForLastPicture && !m_request.rememberedPictures.isEmpty() &&
            !ContentHash::fileMatchesAny(m_result.localFile, m_request.rememberedPictures);
    }
    return *m_pictureAtHandDamaged;
}

void DownloadJob::followRedirect(const HttpClient& client)
{
    const QString target = client.resolvedLocation();
    // Only web addresses are fetched: a redirect must never make the program read a local file.
    if (!isWebAddress(target)) {
        throw std::runtime_error(
            QStringLiteral("Redirect to an address that is not http or https: %1").arg(target).toStdString());
    }
    const QString type = scanFileType(target);
    if (!type.isEmpty()) {
        m_result.typeFound = true;
        m_result.imageType = type;
    }
    if (m_result.typeFound) {
        m_result.sourceUrl = target;
    } else {
        m_result.imageType = QStringLiteral("ERR");
    }
    send(MessageKind::Status, QStringLiteral("Requesting redirected image: ") + m_request.sourceTitle,
         StatusColour::Lime);
    m_result.localFile = localFileFor(m_request.dataFolder, m_result.imageType);
    send(MessageKind::ActivityLine, QStringLiteral("Redirected-OutPut-File: ") + m_result.localFile);
    send(MessageKind::ActivityLine,
         QStringLiteral("Redirected-Requesting-URL-Source: ") + m_result.sourceUrl);
}

void DownloadJob::reportUnchanged(const QString& why, const HttpClient& client)
{
    m_result.resultText = client.responseText();
    if (m_request.lookForLastPicture) {
        m_result.lastPictureAtHand =
            ContentHash::fileMatches(m_result.localFile, m_request.lastPicture.contentHash);
    }
    send(MessageKind::ActivityLine, QStringLiteral("Response-Text: ") + m_result.resultText);
    send(MessageKind::ActivityLine, StatusTexts::noNewPicture + why);
}

void DownloadJob::failRequest(const QString& problem, const HttpClient& client)
{
    m_result.resultText = client.responseText();
    send(MessageKind::ErrorLine, sourceErrorStart(m_request.sourceTitle) +
                                     messageAndAnswer(problem, m_result.resultText) +
                                     QStringLiteral("  Error requesting image."));
    send(MessageKind::Status, StatusTexts::errorRequestingImage + m_request.sourceTitle, StatusColour::Red);
    send(MessageKind::ActivityLine, QStringLiteral("Response-Text: ") + m_result.resultText);
}
