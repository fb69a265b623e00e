#include "cycle/HttpClient.h"

#include "cycle/FileType.h"
#include "platform/Version.h"
#include "platform/WipingAllocator.h"

#include <curl/curl.h>
#include <QElapsedTimer>
#include <QFileDevice>
#include <QUrl>
#include <utility>

namespace {

// How long one wait for network activity lasts before the abort flag is looked at again.
constexpr int abortPollMilliseconds = 100;

constexpr long proxyAuthenticationRequired = 407;

void ensureCurlInitialised()
{
    // libcurl builds the proxy's basic authentication header (user:password in base64) afresh for
    // each request in blocks of its own heap: every block is wiped before it is freed.
    static const CURLcode initialised = curl_global_init_mem(
        CURL_GLOBAL_DEFAULT, &WipingAllocator::allocate, &WipingAllocator::release, &WipingAllocator::resize,
        &WipingAllocator::duplicate, &WipingAllocator::allocateZeroed);
    if (initialised != CURLE_OK) {
        throw HttpError(curl_easy_strerror(initialised));
    }
}

void check(CURLcode code)
{
    if (code != CURLE_OK) {
        throw HttpError(curl_easy_strerror(code));
    }
}

QString withoutLineEnd(const char* data, size_t length)
{
    while (length > 0 && (data[length - 1] == '\r' || data[length - 1] == '\n')) {
        --length;
    }
    return QString::fromUtf8(data, static_cast<qsizetype>(length));
}

// A write cut short (the disk filled up part way) counts what it wrote and sets no error; writing
// the rest then fails with the system's reason, which the device's error text reports.
bool writeWhole(QIODevice& device, const char* data, qint64 length)
{
    while (length > 0) {
        const qint64 written = device.write(data, length);
        if (written <= 0) {
            return false;
        }
        data += written;
        length -= written;
    }
    return true;
}

// Bytes of a credential, zeroed when they go.
struct WipedBytes
{
    explicit WipedBytes(QByteArray text) : bytes(std::move(text)) {}
    ~WipedBytes() { WipingAllocator::wipeBytes(bytes.data(), static_cast<std::size_t>(bytes.size())); }
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;

    QByteArray bytes;
};

} // namespace

HttpClient::HttpClient(Limits limits) : m_limits(limits)
{
    ensureCurlInitialised();
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    if (m_easy == nullptr || m_multi == nullptr) {
        curl_multi_cleanup(m_multi);
        curl_easy_cleanup(m_easy);
        throw HttpError("libcurl could not create a transfer handle");
    }
    try {
        CURL* easy = m_easy;
        check(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer));
        check(curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)));
        check(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
        check(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
        check(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
        check(curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent().constData()));
        check(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
        check(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, m_limits.connectSeconds));
        check(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, m_limits.stallBytesPerSecond));
        check(curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, m_limits.stallSeconds));
        check(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpClient::receiveHeader));
        check(curl_easy_setopt(easy, CURLOPT_HEADERDATA, this));
        check(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::receiveBody));
        check(curl_easy_setopt(easy, CURLOPT_WRITEDATA, this));
        setConditions(QByteArray(), QByteArray());
        clearProxy();
    } catch (...) {
        curl_slist_free_all(static_cast<curl_slist*>(m_requestHeaders));
        curl_multi_cleanup(m_multi);
        curl_easy_cleanup(m_easy);
        throw;
    }
}

HttpClient::~HttpClient()
{
    curl_slist_free_all(static_cast<curl_slist*>(m_requestHeaders));
    curl_multi_cleanup(m_multi);
    curl_easy_cleanup(m_easy);
}

QByteArray HttpClient::userAgent()
{
    return QStringLiteral("Tavelin/%1.%2.%3.%4")
        .arg(Version::Major)
        .arg(Version::Minor)
        .arg(Version::Release)
        .arg(Version::Build)
        .toUtf8();
}

void HttpClient::setAbortFlag(const std::atomic<bool>* flag)
{
    m_abortFlag = flag;
}

void HttpClient::setProxy(const QString& server, long port, const QString& user, const QString& password)
{
    const bool credentials = !user.isEmpty() || !password.isEmpty();
    useProxy(server + QLatin1Char(':') + QString::number(port), credentials);
    CURL* easy = m_easy;
    check(curl_easy_setopt(easy, CURLOPT_PROXY, server.toUtf8().constData()));
    check(curl_easy_setopt(easy, CURLOPT_PROXYPORT, port));
    check(curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP)));
    // Without a user name and password there is nothing to authenticate with: the proxy then
    // answers as to any anonymous client, and no credentials of an earlier setting go along.
    if (!credentials) {
        check(curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, nullptr));
        check(curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, nullptr));
        return;
    }
    check(curl_easy_setopt(easy, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC)));
    // libcurl keeps copies of its own (wiped when freed); ours go as soon as it has them.
    const WipedBytes userBytes(user.toUtf8());
    const WipedBytes passwordBytes(password.toUtf8());
    check(curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, userBytes.bytes.constData()));
    check(curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, passwordBytes.bytes.constData()));
}

void HttpClient::useProxy(const QString& address, bool credentials)
{
    // A connection is reused only with the very proxy and credentials it was opened with: an https
    // source's tunnel was authenticated once, when it was opened.
    if (address != m_proxyAddress || credentials || m_proxyCredentials) {
        dropConnections();
    }
    m_proxyAddress = address;
    m_proxyCredentials = credentials;
}

void HttpClient::dropConnections()
{
    // The connections kept for reuse belong to the multi handle; the transfer handle is attached to
    // it only while a request runs.
    CURLM* fresh = curl_multi_init();
    if (fresh == nullptr) {
        throw HttpError("libcurl could not create a transfer handle");
    }
    curl_multi_cleanup(m_multi);
    m_multi = fresh;
}

void HttpClient::setConditions(const QByteArray& etag, const QByteArray& lastModified)
{
    curl_slist* headers = nullptr;
    const auto add = [&headers](const QByteArray& line) {
        curl_slist* longer = curl_slist_append(headers, line.constData());
        if (longer == nullptr) {
            curl_slist_free_all(headers);
            throw HttpError("libcurl could not keep a request header");
        }
        headers = longer;
    };
    if (!etag.isEmpty()) {
        add("If-None-Match: " + etag);
    }
    if (!lastModified.isEmpty()) {
        add("If-Modified-Since: " + lastModified);
    }
    // HTTP/1.0 closes the connection after each answer unless the request asks otherwise; a server
    // that keeps it open saves the next request its connection set-up.
    add("Connection: keep-alive");
    const CURLcode set = curl_easy_setopt(static_cast<CURL*>(m_easy), CURLOPT_HTTPHEADER, headers);
    if (set != CURLE_OK) {
        curl_slist_free_all(headers);
        throw HttpError(curl_easy_strerror(set));
    }
    curl_slist_free_all(static_cast<curl_slist*>(m_requestHeaders));
    m_requestHeaders = headers;
}

QByteArray HttpClient::writtenBodyHash() const
{
    return m_bodyHash.result();
}

void HttpClient::clearProxy()
{
    useProxy(QString(), false);
    CURL* easy = m_easy;
    // The empty text also keeps libcurl from taking a proxy from http_proxy and its kin.
    check(curl_easy_setopt(easy, CURLOPT_PROXY, ""));
    check(curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, nullptr));
    check(curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, nullptr));
}

qint64 HttpClient::get(const QString& address)
{
    m_target = nullptr;
    perform(address);
    return m_bodyBytes;
}

void HttpClient::get(const QString& address, QFileDevice& file)
{
    m_target = &file;
    try {
        perform(address);
    } catch (...) {
        m_target = nullptr;
        throw;
    }
    m_target = nullptr;
}

QString HttpClient::resolvedLocation() const
{
    const QString target = m_location.trimmed();
    const QUrl targetUrl(target);
    if (target.isEmpty() || !targetUrl.isRelative()) {
        return target;
    }
    return QUrl(m_address).resolved(targetUrl).toString(QUrl::FullyEncoded);
}

void HttpClient::perform(const QString& address)
{
    m_address = address;
    m_responseText.clear();
    m_location.clear();
    m_etag.clear();
    m_lastModified.clear();
    m_contentType.clear();
    m_bodyHead.clear();
    m_bodyHash.reset();
    m_bodyBytes = 0;
    m_receivedBytes = 0;
    m_headerComplete = false;
    m_bodyFailure.clear();
    m_errorBuffer[0] = '\0';

    CURL* easy = m_easy;
    CURLM* multi = m_multi;
    check(curl_easy_setopt(easy, CURLOPT_URL, address.toUtf8().constData()));
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        throw HttpError("libcurl could not start the transfer");
    }

    QElapsedTimer clock;
    clock.start();
    CURLcode result = CURLE_OK;
    bool finished = false;
    bool aborted = false;
    QString overLimit;
    while (!finished) {
        int running = 0;
        const CURLMcode performed = curl_multi_perform(multi, &running);
        if (performed != CURLM_OK) {
            curl_multi_remove_handle(multi, easy);
            throw HttpError(curl_multi_strerror(performed));
        }
        int waiting = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &waiting)) {
            if (message->msg == CURLMSG_DONE) {
                result = message->data.result;
                finished = true;
            }
        }
        if (!finished && m_abortFlag != nullptr && m_abortFlag->load()) {
            aborted = true;
            break;
        }
        if (!finished) {
            overLimit = limitExceeded(clock.elapsed());
            if (!overLimit.isEmpty()) {
                break;
            }
        }
        if (!finished) {
            curl_multi_poll(multi, nullptr, 0, abortPollMilliseconds, nullptr);
        }
    }
    curl_multi_remove_handle(multi, easy);

    if (aborted) {
        throw HttpError("The transfer was aborted");
    }
    if (!overLimit.isEmpty()) {
        throw HttpError(overLimit.toStdString());
    }
    if (result != CURLE_OK) {
        if (!m_bodyFailure.isEmpty()) {
            throw HttpError(m_bodyFailure.toStdString());
        }
        // libcurl keeps each header line in a buffer of fixed size and reports a longer one as
        // out of memory, which would send the user looking in the wrong place.
        if (result == CURLE_OUT_OF_MEMORY && !m_headerComplete) {
            throw HttpError("The answer's header is too large");
        }
        const QString message =
            QString::fromUtf8(m_errorBuffer[0] != '\0' ? m_errorBuffer : curl_easy_strerror(result));
        // An https request's tunnel is refused before any answer of the source's own.
        long tunnelCode = 0;
        curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &tunnelCode);
        if (!m_proxyAddress.isEmpty() && tunnelCode == proxyAuthenticationRequired) {
            throw HttpError(proxyRefusal().toStdString());
        }
        // A tunnel's answer means the proxy was reached; without one, a connection that failed was
        // the proxy's.
        if (!m_proxyAddress.isEmpty() && tunnelCode == 0 &&
            (result == CURLE_COULDNT_CONNECT || result == CURLE_COULDNT_RESOLVE_PROXY)) {
            throw HttpError(QStringLiteral("Cannot connect to the proxy %1: %2")
                                .arg(m_proxyAddress, message)
                                .toStdString());
        }
        throw HttpError(message.toStdString());
    }
    if (!answerIsUsable()) {
        if (!m_proxyAddress.isEmpty() && responseCode() == proxyAuthenticationRequired) {
            throw HttpError(proxyRefusal().toStdString());
        }
        throw HttpError(m_responseText.toStdString());
    }
}

QString HttpClient::proxyRefusal() const
{
    return m_proxyCredentials
               ? QStringLiteral("The proxy %1 did not accept the user name and password").arg(m_proxyAddress)
               : QStringLiteral("The proxy %1 asks for a user name and password").arg(m_proxyAddress);
}

QString HttpClient::limitExceeded(qint64 elapsedMilliseconds) const
{
    if (elapsedMilliseconds >= m_limits.totalSeconds * 1000) {
        return QStringLiteral("The answer did not arrive in full within the time limit of %1 seconds "
                              "(%2 bytes received)")
            .arg(m_limits.totalSeconds)
            .arg(m_receivedBytes);
    }
    if (elapsedMilliseconds >= m_limits.averageAfterSeconds * 1000 &&
        m_receivedBytes * 1000 < m_limits.minimumAverageBytesPerSecond * elapsedMilliseconds) {
        return QStringLiteral("The answer came too slowly: %1 bytes in %2 seconds, less than the "
                              "least accepted %3 bytes per second")
            .arg(m_receivedBytes)
            .arg(elapsedMilliseconds / 1000)
            .arg(m_limits.minimumAverageBytesPerSecond);
    }
    return QString();
}

size_t HttpClient::receiveHeader(char* data, size_t size, size_t count, void* client)
{
    auto* self = static_cast<HttpClient*>(client);
    const size_t length = size * count;
    self->m_receivedBytes += static_cast<qint64>(length);
    const QByteArray line = QByteArray::fromRawData(data, static_cast<qsizetype>(length));
    if (line.startsWith("HTTP/")) {
        // A new answer begins (after a proxy's CONNECT answer, say): only the last one counts.
        self->m_responseText = withoutLineEnd(data, length);
        self->m_location.clear();
        self->m_etag.clear();
        self->m_lastModified.clear();
        self->m_contentType.clear();
        self->m_headerComplete = false;
    } else if (line == "\r\n" || line == "\n") {
        self->m_headerComplete = true;
    } else if (line.size() > 9 && line.first(9).compare("location:", Qt::CaseInsensitive) == 0) {
        self->m_location = withoutLineEnd(data + 9, length - 9);
    } else if (line.size() > 13 && line.first(13).compare("content-type:", Qt::CaseInsensitive) == 0) {
        self->m_contentType = line.sliced(13).trimmed();
    } else if (line.size() > 5 && line.first(5).compare("etag:", Qt::CaseInsensitive) == 0) {
        self->m_etag = line.sliced(5).trimmed();
    } else if (line.size() > 14 && line.first(14).compare("last-modified:", Qt::CaseInsensitive) == 0) {
        self->m_lastModified = line.sliced(14).trimmed();
    }
    return length;
}

long HttpClient::responseCode() const
{
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(m_easy), CURLINFO_RESPONSE_CODE, &status);
    return status;
}

bool HttpClient::answerIsUsable() const
{
    const long status = responseCode();
    return status >= 200 && status <= 399;
}

size_t HttpClient::receiveBody(char* data, size_t size, size_t count, void* client)
{
    auto* self = static_cast<HttpClient*>(client);
    const size_t length = size * count;
    if (self->m_abortFlag != nullptr && self->m_abortFlag->load()) {
        self->m_bodyFailure = QStringLiteral("The transfer was aborted");
        return 0;
    }
    if (self->m_bodyBytes + static_cast<qint64>(length) > self->m_limits.maximumBodyBytes) {
        self->m_bodyFailure =
            QStringLiteral("The answer is larger than %1 bytes").arg(self->m_limits.maximumBodyBytes);
        return 0;
    }
    if (self->m_target != nullptr && self->answerIsUsable()) {
        if (!writeWhole(*self->m_target, data, static_cast<qint64>(length))) {
            self->m_bodyFailure = self->m_target->errorString();
            return 0;
        }
        self->m_bodyHash.addData(QByteArrayView(data, static_cast<qsizetype>(length)));
    }
    if (self->m_bodyHead.size() < pictureHeadBytes) {
        self->m_bodyHead.append(
            data, std::min(static_cast<qsizetype>(length), pictureHeadBytes - self->m_bodyHead.size()));
    }
    self->m_bodyBytes += static_cast<qint64>(length);
    self->m_receivedBytes += static_cast<qint64>(length);
    return length;
}
