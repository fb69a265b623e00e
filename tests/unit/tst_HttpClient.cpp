/*
 * Tests HttpClient against an in-process TestHttpServer and, for proxy credentials, a tinyproxy
 * process. The server answers on the test thread's event loop, so each request runs on a thread of
 * its own through std::async. The test then polls the future with QTRY macros, which keep that
 * loop turning. The worker gathers error text, status line, Location values, body size and memory
 * growth into an Outcome for the checks. Cases cover status handling, redirects left unfollowed,
 * the size, stall, average-rate, total-time and header limits, writing to a file, aborting, other
 * schemes and proxies.
 */
#include "cycle/HttpClient.h"
#include "support/TestHttpServer.h"
#include "support/TinyProxy.h"

#include <chrono>
#include <future>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's allocator interface, whose header is not installed here.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Filled by fetchAside. failed and message are set only when an HttpError is caught; the other
// fields are read from the client on success and failure alike.
struct Outcome
{
    bool failed = false;
    QString message;
    QString responseText;
    QString location;
    QString resolvedLocation;
    qint64 bytes = 0;
    // Difference of memoryMark before and after the request, in bytes.
    qint64 memoryGrowth = 0;
};

// Small limits so failing cases end quickly. 4 * 1024 * 1024 = 4194304, the number
// endlessBodyEndsAtSizeLimit expects in its message.
HttpLimits shortLimits()
{
    HttpLimits limits;
    limits.connectSeconds = 2;
    limits.stallSeconds = 1;
    limits.maximumBodyBytes = 4 * 1024 * 1024;
    return limits;
}

// Memory the process holds now: the heap in use under AddressSanitizer (its quarantine keeps
// freed blocks resident), else the peak resident size.
qint64 memoryMark()
{
#if defined(__SANITIZE_ADDRESS__)
    // The counter of bytes currently allocated, which, unlike a peak, can also fall.
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes());
#else
    // Otherwise the peak resident size. Being a peak it never falls, so the growth it gives is
    // never negative.
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            // VmHWM is given in kB: a line "VmHWM:   20480 kB" gives the token "20480", which
            // times 1024 makes 20971520 bytes. A missing line or unreadable file gives 0.
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        }
    }
    return 0;
#endif
}

// One request on a thread of its own, so the server on this thread can answer it.
std::future<Outcome> fetchAside(const QString& address, HttpLimits limits = shortLimits(),
                                QFile* file = nullptr, const std::atomic<bool>* abortFlag = nullptr)
{
    // std::launch::async forces a new thread. The lambda copies the pointers, so the file and
    // abort flag must outlive the future; the callers keep both until after get().
    return std::async(std::launch::async, [=] {
        Outcome outcome;
        HttpClient client(limits);
        client.setAbortFlag(abortFlag);
        // Taken after the client is built, so only the request itself is measured.
        const qint64 before = memoryMark();
        try {
            if (file != nullptr) {
                client.get(address, *file);
            } else {
                client.get(address);
            }
        } catch (const HttpError& failure) {
            outcome.failed = true;
            outcome.message = QString::fromUtf8(failure.what());
        }
        outcome.memoryGrowth = memoryMark() - before;
        outcome.responseText = client.responseText();
        outcome.location = client.location();
        outcome.resolvedLocation = client.resolvedLocation();
        outcome.bytes = client.bodyBytes();
        return outcome;
    });
}

// A zero wait checks the state without blocking, so QTRY_VERIFY can keep serving the server
// between polls.
bool isReady(std::future<Outcome>& future)
{
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

class tst_HttpClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsPlainHttp10Request();
    void answers_data();
    void answers();
    void location_data();
    void location();
    void refusedConnectionFails();
    void firstRequestKeepsNoBody();
    void endlessBodyEndsAtSizeLimit();
    void slowAnswerEndsAtItsLimits_data();
    void slowAnswerEndsAtItsLimits();
    void headerTooLargeSaysSo_data();
    void headerTooLargeSaysSo();
    void writesBodyToFile();
    void abortEndsTransfer();
    void refusesOtherSchemes_data();
    void refusesOtherSchemes();
    void ignoresProxyEnvironment();
    void proxyPortOutOfRangeIsRefused();
    void requestsShareAConnectionKeptAlive();
    void proxyCredentialsGoWithTheirSetting();
};

// The request line must say HTTP/1.0, carry the fixed User-Agent, and carry no Authorization or
// Proxy-Authorization header when no credentials were set.
void tst_HttpClient::sendsPlainHttp10Request()
{
    TestHttpServer server;
    QVERIFY(server.isListening());
    server.setAnswer("/pic.jpg", TestHttpServer::ok("0123456789"));

    auto future = fetchAside(server.url(QStringLiteral("/pic.jpg")));
    QTRY_VERIFY(isReady(future));
    const Outcome outcome = future.get();

    QVERIFY2(!outcome.failed, qPrintable(outcome.message));
    QCOMPARE(outcome.bytes, 10);
    QCOMPARE(outcome.responseText, QStringLiteral("HTTP/1.0 200 OK"));
    QCOMPARE(server.requests().size(), 1);
    const TestHttpServer::Request request = server.requests().first();
    QCOMPARE(request.requestLine, QByteArray("GET /pic.jpg HTTP/1.0"));
    QCOMPARE(request.header("User-Agent"), QByteArray("Tavelin/1.0.0.52"));
    QVERIFY(request.header("Authorization").isNull());
    QVERIFY(request.header("Proxy-Authorization").isNull());
}

// An empty messagePart matches any message, since every string contains the empty string. 3xx
// answers are not errors and are not followed.
void tst_HttpClient::answers_data()
{
    QTest::addColumn<TestHttpServer::Answer>("answer");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("responseText");
    QTest::addColumn<QString>("messagePart");

    using Server = TestHttpServer;
    QTest::newRow("200 OK") << Server::ok("x") << false << "HTTP/1.0 200 OK"
                            << "";
    QTest::newRow("200 without OK") << Server::ok("x", "HTTP/1.0 200 Fine") << false << "HTTP/1.0 200 Fine"
                                    << "";
    QTest::newRow("HTTP/1.1 answer") << Server::ok("x", "HTTP/1.1 200 OK") << false << "HTTP/1.1 200 OK"
                                     << "";
    QTest::newRow("302 not followed")
        << Server::redirect("HTTP/1.0 302 Found", "/other.gif") << false << "HTTP/1.0 302 Found"
        << "";
    QTest::newRow("301 not followed") << Server::redirect("HTTP/1.0 301 Moved Permanently", "/other.gif")
                                      << false << "HTTP/1.0 301 Moved Permanently"
                                      << "";
    QTest::newRow("307 not followed") << Server::redirect("HTTP/1.0 307 Temporary Redirect", "/other.gif")
                                      << false << "HTTP/1.0 307 Temporary Redirect"
                                      << "";
    QTest::newRow("404") << Server::ok("gone", "HTTP/1.0 404 Not Found") << true << "HTTP/1.0 404 Not Found"
                         << "HTTP/1.0 404 Not Found";
    QTest::newRow("500") << Server::ok("", "HTTP/1.0 500 Internal Server Error") << true
                         << "HTTP/1.0 500 Internal Server Error"
                         << "HTTP/1.0 500 Internal Server Error";
    // Drop closes with no reply; Stall sends nothing, so the 1 s stall limit of shortLimits ends
    // it.
    QTest::newRow("dropped") << Server::withBehaviour(Server::Behaviour::Drop) << true << ""
                             << "Empty reply";
    QTest::newRow("stalled") << Server::withBehaviour(Server::Behaviour::Stall) << true << ""
                             << "too slow";
}

void tst_HttpClient::answers()
{
    QFETCH(TestHttpServer::Answer, answer);
    QFETCH(bool, fails);
    QFETCH(QString, responseText);
    QFETCH(QString, messagePart);

    TestHttpServer server;
    server.setAnswer("/pic.jpg", answer);
    server.setAnswer("/other.gif", TestHttpServer::ok("other"));

    auto future = fetchAside(server.url(QStringLiteral("/pic.jpg")));
    // A longer timeout, since the stalled row waits for the client's own limits.
    QTRY_VERIFY_WITH_TIMEOUT(isReady(future), 15000);
    const Outcome outcome = future.get();

    QCOMPARE(outcome.failed, fails);
    QCOMPARE(outcome.responseText, responseText);
    QVERIFY2(outcome.message.contains(messagePart), qPrintable(outcome.message));
    // /other.gif has an answer too, so a followed redirect would show here as a second path.
    QCOMPARE(server.requestedPaths(), QList<QByteArray>{"/pic.jpg"});
}

// ORIGIN stands for the server's base URL. For example "next.gif" asked from "/dir/pic.jpg"
// resolves to "/dir/next.gif", while "/latest/sat.png" replaces the whole path.
void tst_HttpClient::location_data()
{
    QTest::addColumn<QByteArray>("requestPath");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("resolvedPath");

    QTest::newRow("absolute, padded")
        << QByteArray("/pic.jpg") << QByteArray("   ORIGIN/loop.gif   ") << "/loop.gif";
    QTest::newRow("relative to the root")
        << QByteArray("/dir/pic.jpg") << QByteArray("/latest/sat.png") << "/latest/sat.png";
    QTest::newRow("relative to the folder")
        << QByteArray("/dir/pic.jpg") << QByteArray("next.gif") << "/dir/next.gif";
}

void tst_HttpClient::location()
{
    QFETCH(QByteArray, requestPath);
    QFETCH(QByteArray, location);
    QFETCH(QString, resolvedPath);

    TestHttpServer server;
    const QByteArray origin = server.url(QString()).toUtf8();
    location.replace("ORIGIN", origin);
    server.setAnswer(requestPath, TestHttpServer::redirect("HTTP/1.0 302 Found", location));

    auto future = fetchAside(server.url(QString::fromUtf8(requestPath)));
    QTRY_VERIFY(isReady(future));
    const Outcome outcome = future.get();

    QVERIFY2(!outcome.failed, qPrintable(outcome.message));
    // The raw location is expected as one blank followed by the value as set, padding included;
    // resolvedLocation is compared with the server's full URL for the resolved path.
    QCOMPARE(outcome.location, QLatin1Char(' ') + QString::fromUtf8(location));
    QCOMPARE(outcome.resolvedLocation, server.url(resolvedPath));
}

// The server is destroyed at the end of the inner block, so its port has no listener when the
// request is made.
void tst_HttpClient::refusedConnectionFails()
{
    quint16 closedPort = 0;
    {
        TestHttpServer gone;
        closedPort = gone.port();
    }
    auto future = fetchAside(QStringLiteral("http://127.0.0.1:%1/pic.jpg").arg(closedPort));
    QTRY_VERIFY(isReady(future));
    const Outcome outcome = future.get();

    QVERIFY(outcome.failed);
    // "onnect" matches both "connect" and "Connect" in the error text.
    QVERIFY2(outcome.message.contains(QLatin1String("onnect")), qPrintable(outcome.message));
    QCOMPARE(outcome.responseText, QString());
}

// With no file given, an endless 64 MiB answer must be counted but not kept. Memory growth under a
// quarter of the body shows the bytes were dropped as they came.
void tst_HttpClient::firstRequestKeepsNoBody()
{
    constexpr qint64 bodyBytes = 64LL * 1024 * 1024;
    TestHttpServer server;
    server.setAnswer("/big.jpg", TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Endless));
    HttpLimits limits = shortLimits();
    limits.maximumBodyBytes = bodyBytes;
    // 64 MiB through a server on a busy machine may pause for a moment; only the size limit may end it.
    limits.stallSeconds = 30;

    auto future = fetchAside(server.url(QStringLiteral("/big.jpg")), limits);
    QTRY_VERIFY_WITH_TIMEOUT(isReady(future), 60000);
    const Outcome outcome = future.get();

    // The piece that would cross the limit is refused whole, and how the answer is cut into pieces
    // follows the network: on a busy machine the last piece before the limit may be short of it.
    QVERIFY2(outcome.bytes <= bodyBytes && outcome.bytes > bodyBytes - 1024 * 1024,
             qPrintable(QStringLiteral("%1 bytes came").arg(outcome.bytes)));
    QVERIFY2(outcome.memoryGrowth < bodyBytes / 4,
             qPrintable(QStringLiteral("memory grew by %1 bytes").arg(outcome.memoryGrowth)));
}

void tst_HttpClient::endlessBodyEndsAtSizeLimit()
{
    TestHttpServer server;
    server.setAnswer("/stream.jpg", TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Endless));

    auto future = fetchAside(server.url(QStringLiteral("/stream.jpg")));
    QTRY_VERIFY_WITH_TIMEOUT(isReady(future), 15000);
    const Outcome outcome = future.get();

    QVERIFY(outcome.failed);
    // The size limit ends the answer after the status line was read, so responseText is still
    // kept.
    QCOMPARE(outcome.message, QStringLiteral("The answer is larger than 4194304 bytes"));
    QCOMPARE(outcome.responseText, QStringLiteral("HTTP/1.0 200 OK"));
    QVERIFY(outcome.bytes <= shortLimits().maximumBodyBytes);
}

// Row one sends 2 bytes per second against a 1000 byte minimum checked after 2 s, so the average
// check ends it long before 60 s. Row two sends 20000 per second, well above the minimum, so only
// the 3 s total limit can end it, at about 60000 bytes.
void tst_HttpClient::slowAnswerEndsAtItsLimits_data()
{
    QTest::addColumn<int>("bytesPerSecond");
    QTest::addColumn<long>("averageAfterSeconds");
    QTest::addColumn<long>("totalSeconds");
    QTest::addColumn<QString>("message");
    QTest::newRow("a trickle below the least average rate")
        << 2 << 2L << 60L << "The answer came too slowly: ";
    QTest::newRow("a steady answer over the time limit")
        << 20000 << 1L << 3L << "The answer did not arrive in full within the time limit of 3 seconds";
}

void tst_HttpClient::slowAnswerEndsAtItsLimits()
{
    QFETCH(int, bytesPerSecond);
    QFETCH(long, averageAfterSeconds);
    QFETCH(long, totalSeconds);
    QFETCH(QString, message);
    TestHttpServer server;
    server.setAnswer("/slow.jpg", TestHttpServer::trickle(bytesPerSecond));
    HttpLimits limits = shortLimits();
    // The trickle never stalls: only the new limits may end it.
    limits.stallSeconds = 60;
    limits.averageAfterSeconds = averageAfterSeconds;
    limits.minimumAverageBytesPerSecond = 1000;
    limits.totalSeconds = totalSeconds;

    auto future = fetchAside(server.url(QStringLiteral("/slow.jpg")), limits);
    QTRY_VERIFY_WITH_TIMEOUT(isReady(future), 30000);
    const Outcome outcome = future.get();

    QVERIFY(outcome.failed);
    QVERIFY2(outcome.message.startsWith(message), qPrintable(outcome.message));
    QCOMPARE(outcome.responseText, QStringLiteral("HTTP/1.0 200 OK"));
    // Bytes above zero show the body had begun before a limit ended it.
    QVERIFY(outcome.bytes > 0);
}

void tst_HttpClient::headerTooLargeSaysSo_data()
{
    QTest::addColumn<int>("lineBytes");
    QTest::addColumn<QString>("message");
    // The header limit lies somewhere between these two lines, 51200 and 112640 bytes long.
    QTest::newRow("50 KB header line is taken") << 50 * 1024 << QString();
    QTest::newRow("110 KB header line") << 110 * 1024 << "The answer's header is too large";
}

void tst_HttpClient::headerTooLargeSaysSo()
{
    QFETCH(int, lineBytes);
    QFETCH(QString, message);
    TestHttpServer server;
    TestHttpServer::Answer answer = TestHttpServer::ok("picture");
    answer.headers.append({"X-Padding", QByteArray(lineBytes, 'h')});
    server.setAnswer("/pic.jpg", answer);

    auto future = fetchAside(server.url(QStringLiteral("/pic.jpg")));
    QTRY_VERIFY(isReady(future));
    const Outcome outcome = future.get();

    QCOMPARE(outcome.failed, !message.isEmpty());
    // The no-error row expects an empty message, as failed is false there.
    QCOMPARE(outcome.message, message);
}

void tst_HttpClient::writesBodyToFile()
{
    QByteArray picture;
    // index * 7 cut to a char cycles through all 256 byte values, zero included, so the file is
    // checked for binary bytes.
    for (int index = 0; index < 300000; ++index) {
        picture.append(static_cast<char>(index * 7));
    }
    TestHttpServer server;
    server.setAnswer("/pic.jpg", TestHttpServer::ok(picture));
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("wallpaper.JPG")));
    QVERIFY(file.open(QIODevice::WriteOnly));

    auto future = fetchAside(server.url(QStringLiteral("/pic.jpg")), shortLimits(), &file);
    QTRY_VERIFY(isReady(future));
    const Outcome outcome = future.get();
    // Closed after the worker is done, so all written bytes are flushed before the file is
    // reopened for reading.
    file.close();

    QVERIFY2(!outcome.failed, qPrintable(outcome.message));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), picture);
}

void tst_HttpClient::abortEndsTransfer()
{
    TestHttpServer server;
    server.setAnswer("/stream.jpg", TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Endless));
    HttpLimits limits;
    // No size limit, so only the abort flag can end the endless answer.
    limits.maximumBodyBytes = std::numeric_limits<qint64>::max();
    std::atomic<bool> abortFlag{false};

    auto future = fetchAside(server.url(QStringLiteral("/stream.jpg")), limits, nullptr, &abortFlag);
    // Waiting for 1 MiB sent shows the transfer is under way before the flag is set.
    QTRY_VERIFY(server.endlessBytesSent() > 1024 * 1024);
    QVERIFY(!isReady(future));
    abortFlag.store(true);
    // The transfer must end within 2 s once the flag is set.
    QTRY_VERIFY_WITH_TIMEOUT(isReady(future), 2000);
    const Outcome outcome = future.get();

    QVERIFY(outcome.failed);
    QCOMPARE(outcome.message, QStringLiteral("The transfer was aborted"));
}

void tst_HttpClient::refusesOtherSchemes_data()
{
    QTest::addColumn<QString>("address");
    // Each row uses a scheme other than http; the client must refuse it before reading any byte.
    QTest::newRow("local file") << "file:///etc/passwd";
    QTest::newRow("ftp") << "ftp://127.0.0.1:1/pic.gif";
}

void tst_HttpClient::refusesOtherSchemes()
{
    QFETCH(QString, address);
    auto future = fetchAside(address);
    QTRY_VERIFY(isReady(future));
    const Outcome outcome = future.get();

    QVERIFY(outcome.failed);
    QVERIFY2(outcome.message.contains(QLatin1String("not supported or disabled")),
             qPrintable(outcome.message));
    QCOMPARE(outcome.bytes, 0);
}

void tst_HttpClient::ignoresProxyEnvironment()
{
    TestHttpServer server;
    server.setAnswer("/pic.jpg", TestHttpServer::ok("direct"));
    // Port 1 has no proxy, so going through it would fail the request.
    const QByteArray deadProxy = "http://127.0.0.1:1";
    qputenv("http_proxy", deadProxy);
    qputenv("HTTP_PROXY", deadProxy);
    auto future = fetchAside(server.url(QStringLiteral("/pic.jpg")));
    QTRY_VERIFY(isReady(future));
    // Unset once the request is done, before the checks, so a failing check cannot leak the
    // variables into later cases.
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    const Outcome outcome = future.get();

    QVERIFY2(!outcome.failed, qPrintable(outcome.message));
    QCOMPARE(server.requests().size(), 1);
}

void tst_HttpClient::proxyPortOutOfRangeIsRefused()
{
    HttpClient client;
    // 70000 is above the largest port number, 65535, so setProxy throws at once, without any
    // request.
    QVERIFY_THROWS_EXCEPTION(HttpError,
                             client.setProxy(QStringLiteral("127.0.0.1"), 70000, QString(), QString()));
}

void tst_HttpClient::requestsShareAConnectionKeptAlive()
{
    TestHttpServer server;
    server.setKeepAlive(true);
    server.setAnswers("/pic.jpg", {TestHttpServer::ok("first"), TestHttpServer::ok("second answer")});
    const QString address = server.url(QStringLiteral("/pic.jpg"));
    // Not fetchAside, since both requests must come from one client for the connection to be
    // reused.
    auto future = std::async(std::launch::async, [address] {
        HttpClient client(shortLimits());
        QList<qint64> bytes;
        bytes << client.get(address) << client.get(address);
        return bytes;
    });
    QTRY_VERIFY(future.wait_for(std::chrono::seconds(0)) == std::future_status::ready);

    // get returns the body size: "first" is 5 bytes and "second answer" 13.
    QCOMPARE(future.get(), (QList<qint64>{5, 13}));
    // One connection for two requests shows the client kept it open, sending Connection:
    // keep-alive.
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(server.requests().size(), 2);
    for (const TestHttpServer::Request& request : server.requests()) {
        QCOMPARE(request.requestLine, QByteArray("GET /pic.jpg HTTP/1.0"));
        QCOMPARE(request.header("Connection"), QByteArray("keep-alive"));
    }
}

// The same client through the proxy, first with the credentials and then without any: the proxy must
// see none the second time.
void tst_HttpClient::proxyCredentialsGoWithTheirSetting()
{
    // The proxy case needs the tinyproxy program, so it is skipped without it.
    if (!TinyProxy::isInstalled()) {
        QSKIP("tinyproxy is not installed");
    }
    const QString user = QStringLiteral("viewer");
    const QString password = QStringLiteral("s3cret-Passw0rd");
    TinyProxy tinyproxy(user, password);
    QVERIFY2(tinyproxy.start(), qPrintable(tinyproxy.error()));
    TestHttpServer server;
    server.setAnswer("/pic.jpg", TestHttpServer::ok("through the proxy"));
    const QString address = server.url(QStringLiteral("/pic.jpg"));
    const long port = tinyproxy.port();
    auto future = std::async(std::launch::async, [address, port, user, password] {
        HttpClient client(shortLimits());
        QStringList statusLines;
        // The second round passes an empty password and so an empty user name, which must clear
        // the credentials the first round set.
        for (const QString& given : {password, QString()}) {
            client.setProxy(QStringLiteral("127.0.0.1"), port, given.isEmpty() ? QString() : user, given);
            try {
                client.get(address);
                statusLines << client.responseText();
            } catch (const HttpError& failure) {
                // Errors are kept as text so both rounds can be compared in one list.
                statusLines << QString::fromUtf8(failure.what());
            }
        }
        return statusLines;
    });
    QTRY_VERIFY_WITH_TIMEOUT(future.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 20000);

    const QStringList expected{
        QStringLiteral("HTTP/1.0 200 OK"),
        QStringLiteral("The proxy 127.0.0.1:%1 asks for a user name and password").arg(port)};
    QCOMPARE(future.get(), expected);
    // The server sees one request: the proxy turned the second away.
    QCOMPARE(server.requests().size(), 1);
}

QTEST_GUILESS_MAIN(tst_HttpClient)
#include "tst_HttpClient.moc"
