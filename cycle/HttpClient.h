#pragma once

#include "cycle/ContentHash.h"

#include <atomic>
#include <QByteArray>
#include <QString>
#include <stdexcept>

class QFileDevice;

// A request that failed: no answer (connection refused, dropped, too slow, over its time limit,
// aborted), a body that could not be written, or an answer whose status is neither 2xx nor 3xx.
// what() describes it, for an answer its status line. Where the proxy could not be reached or
// answered 407, what() says so and names it ("host:port"), so that it does not read like a dead
// source.
class HttpError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Time and size limits of every request of one client. The refresh cycle waits for its download,
// so these limits are what keeps one bad source from holding up the rotation through the others.
struct HttpLimits
{
    // A server that never accepts would otherwise hold the download forever.
    long connectSeconds = 30;
    // Slower than stallBytesPerSecond for stallSeconds ends the request.
    long stallSeconds = 60;
    long stallBytesPerSecond = 1;
    // A server that trickles its answer never stalls, yet would hold the cycle for hours. Once
    // averageAfterSeconds have passed, a request must have received at least
    // minimumAverageBytesPerSecond on average since it began: 1000 bytes/s is a fifth of what a
    // 56k modem or a GPRS line delivers, so a user on a slow line is not cut off, while a
    // trickle ends after a minute, before the default refresh interval of five minutes is over.
    long averageAfterSeconds = 60;
    long minimumAverageBytesPerSecond = 1000;
    // Whatever the rate, no request lasts longer: ten minutes bring a picture of a few megabytes
    // over a slow line, and a source whose answer takes longer is no use for a picture that is
    // refreshed every few minutes.
    long totalSeconds = 600;
    // An endless answer (a camera stream) would otherwise never end and fill the disk.
    qint64 maximumBodyBytes = 100LL * 1024 * 1024;

    bool operator==(const HttpLimits&) const = default;
};

// One HTTP/1.0 client over libcurl: GET requests for http and https addresses only, redirects never
// followed by itself, optionally through a proxy with basic authentication. Its requests ask to keep
// the connection alive, and a later request reuses a connection that the server kept open.
// Not thread-safe: one thread at a time uses it; only the abort flag may be set from another thread.
class HttpClient
{
public:
    using Limits = HttpLimits;

    // "Tavelin/" + the program's version.
    static QByteArray userAgent();

    // Throws HttpError when libcurl cannot give a handle or refuses a fixed setting.
    explicit HttpClient(Limits limits = Limits());
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Once the flag turns true, a running request ends within about a tenth of a second with an
    // HttpError. The flag must outlive the client.
    void setAbortFlag(const std::atomic<bool>* flag);

    // Every later request goes through the proxy, sending the credentials (when there are any) as
    // basic authentication for the proxy only. Throws HttpError when libcurl refuses a value (a port out of
    // range). A request after a change of proxy, or after credentials were given, opens a new connection.
    void setProxy(const QString& server, long port, const QString& user, const QString& password);
    // Every later request connects directly, whatever the environment's proxy variables say.
    void clearProxy();
    // Credentials for the proxy were given and are held by libcurl until the client goes.
    bool holdsProxyCredentials() const { return m_proxyCredentials; }

    // Every later request asks for its answer only when the picture differs from the one with these
    // validators (If-None-Match, If-Modified-Since); empty values ask for nothing. The server then
    // may answer "304 Not Modified" without a body.
    void setConditions(const QByteArray& etag, const QByteArray& lastModified);

    // One GET whose body is counted and dropped as it arrives; returns the number of body bytes.
    qint64 get(const QString& address);
    // One GET whose body is written to the open file as it arrives (only for a 2xx or 3xx answer).
    // A write that the file refuses (a full disk) ends the request with the system's reason.
    void get(const QString& address, QFileDevice& file);

    // The status line (first line, without the line end) of the last answer; empty when none came.
    QString responseText() const { return m_responseText; }
    // The status code of the last answer; 0 when none came.
    long responseCode() const;
    // The Location header of the last answer exactly as sent (after "Location:"), or empty.
    QString location() const { return m_location; }
    // The Location value trimmed and, when relative, resolved against the address of the request.
    QString resolvedLocation() const;
    // Body bytes of the last request received so far.
    qint64 bodyBytes() const { return m_bodyBytes; }
    // The Content-Type header of the last answer, trimmed, or empty.
    QByteArray contentType() const { return m_contentType; }
    // The first body bytes of the last request (at most pictureHeadBytes), whatever its status.
    QByteArray bodyHead() const { return m_bodyHead; }
    // The ETag and Last-Modified headers of the last answer exactly as sent, or empty.
    QByteArray etag() const { return m_etag; }
    QByteArray lastModified() const { return m_lastModified; }
    // The content hash (as ContentHash keeps it) of the body that the last GET wrote to its file.
    QByteArray writtenBodyHash() const;

private:
    void perform(const QString& address);
    // Why the running request must end now by the time and rate limits; empty while it may go on.
    QString limitExceeded(qint64 elapsedMilliseconds) const;
    // The last answer's status is 2xx or 3xx. The body of any other answer (an error page) is
    // counted but never written to the file.
    bool answerIsUsable() const;
    // Why the proxy turned the request away with 407.
    QString proxyRefusal() const;
    // Closes the connections kept for reuse.
    void dropConnections();
    void useProxy(const QString& address, bool credentials);

    static size_t receiveHeader(char* data, size_t size, size_t count, void* client);
    static size_t receiveBody(char* data, size_t size, size_t count, void* client);

    Limits m_limits;
    void* m_easy = nullptr;
    void* m_multi = nullptr;
    const std::atomic<bool>* m_abortFlag = nullptr;
    QFileDevice* m_target = nullptr;
    QString m_address;
    QString m_responseText;
    QString m_location;
    QByteArray m_etag;
    QByteArray m_lastModified;
    QByteArray m_contentType;
    QByteArray m_bodyHead;
    // "host:port" while requests go through a proxy, else empty.
    QString m_proxyAddress;
    bool m_proxyCredentials = false;
    // Hashed as it is written, so that the picture is not read again to tell whether it is new.
    ContentHash m_bodyHash;
    void* m_requestHeaders = nullptr;
    qint64 m_bodyBytes = 0;
    // Header and body bytes of the running request, for its average rate.
    qint64 m_receivedBytes = 0;
    // The empty line that ends the last answer's header has come.
    bool m_headerComplete = false;
    QString m_bodyFailure;
    char m_errorBuffer[256] = {};
};
