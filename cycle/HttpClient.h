#pragma once

#include <atomic>
#include <QByteArray>
#include <QString>
#include <stdexcept>

class QFile;

// A request that failed: no answer (connection refused, dropped, too slow, aborted), or an answer
// whose status is neither 2xx nor 3xx. what() describes it, for an answer its status line.
class HttpError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Time and size limits of every request of one client.
struct HttpLimits
{
    // A server that never accepts would otherwise hold the download forever.
    long connectSeconds = 30;
    // Slower than stallBytesPerSecond for stallSeconds ends the request.
    long stallSeconds = 60;
    long stallBytesPerSecond = 1;
    // An endless answer (a camera stream) would otherwise never end and fill the disk.
    qint64 maximumBodyBytes = 100LL * 1024 * 1024;
};

// One HTTP/1.0 client over libcurl for one download: GET requests for http and https addresses
// only, redirects never followed by itself, optionally through a proxy with basic authentication.
// Not thread-safe: one thread uses it; only the abort flag may be set from another thread.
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
    // range).
    void setProxy(const QString& server, long port, const QString& user, const QString& password);
    // Every later request connects directly, whatever the environment's proxy variables say.
    void clearProxy();

    // The port of a proxy port text: its decimal value, 80 when it is not a decimal number.
    static long proxyPortFrom(const QString& text);

    // One GET whose body is counted and dropped as it arrives; returns the number of body bytes.
    qint64 get(const QString& address);
    // One GET whose body is written to the open file as it arrives (only for a 2xx or 3xx answer).
    void get(const QString& address, QFile& file);

    // The status line (first line, without the line end) of the last answer; empty when none came.
    QString responseText() const { return m_responseText; }
    // The Location header of the last answer exactly as sent (after "Location:"), or empty.
    QString location() const { return m_location; }
    // The Location value trimmed and, when relative, resolved against the address of the request.
    QString resolvedLocation() const;
    // Body bytes of the last request received so far.
    qint64 bodyBytes() const { return m_bodyBytes; }

private:
    void perform(const QString& address);
    // The last answer's status is 2xx or 3xx. The body of any other answer (an error page) is
    // counted but never written to the file.
    bool answerIsUsable() const;

    static size_t receiveHeader(char* data, size_t size, size_t count, void* client);
    static size_t receiveBody(char* data, size_t size, size_t count, void* client);

    Limits m_limits;
    void* m_easy = nullptr;
    void* m_multi = nullptr;
    const std::atomic<bool>* m_abortFlag = nullptr;
    QFile* m_target = nullptr;
    QString m_address;
    QString m_responseText;
    QString m_location;
    qint64 m_bodyBytes = 0;
    QString m_bodyFailure;
    char m_errorBuffer[256] = {};
};
