/*
 * Tests ThreadDownloader, which fetches one DownloadRequest on a worker and reports through a
 * shared Logs object, against a local TestHttpServer and, where installed, a tinyproxy process.
 * init gives every test row a fresh temporary folder, Logs and server; requestFor builds a request
 * whose local file name follows the address's type; download() sets short limits, starts and spins
 * events until the outcome leaves Pending. Checks cover the result, the local file, which must
 * keep the previous picture on any failure with no temporary file left, the requests the server
 * saw, and the lines and status in Logs, which arrive only while events are processed.
 */
#include "config/SettingsFile.h"
#include "cycle/CycleState.h"
#include "cycle/FileType.h"
#include "cycle/Logs.h"
#include "cycle/ThreadDownloader.h"
#include "support/FileSizeLimit.h"
#include "support/PcxTestEncoder.h"
#include "support/TestHttpServer.h"
#include "support/TinyProxy.h"

#include <chrono>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <thread>

namespace {

// Every error line opens with this title after its time stamp; messageBetween matches it.
const QString title = QStringLiteral("Radar US");
// Written into the local file before a download so a failure can be seen to leave it untouched.
const QByteArray previousPicture = "the picture of the last cycle";
// The credentials tinyproxy is started with; the password is also searched for in every log text
// to show it never appears there.
const QString proxyUser = QStringLiteral("viewer");
const QString proxyPassword = QStringLiteral("s3cret-Passw0rd");

// Connection 2 s, stall 1 s and a body cap of 1024 x 1024 = 1048576 bytes, so stalled and endless
// answers fail quickly and the endless row's message names that number.
HttpLimits shortLimits()
{
    HttpLimits limits;
    limits.connectSeconds = 2;
    limits.stallSeconds = 1;
    limits.maximumBodyBytes = 1024 * 1024;
    return limits;
}

// A missing file reads as a marker text, so it never compares equal to expected contents, not even
// empty ones.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The part of an error line between its opening (the time stamp and the source's title) and its
// fixed ending, or a null text when the line is not laid out as opening + message + ending.
QString messageBetween(const QString& line, const QString& ending)
{
    // The opening is a bracketed stamp, a space, the title and ": "; the title is escaped because
    // it is used as literal text, and the pattern is built once.
    static const QRegularExpression stamp(QStringLiteral("^\\[[^\\[\\]]+\\] ") +
                                          QRegularExpression::escape(title) + QStringLiteral(": "));
    const QRegularExpressionMatch match = stamp.match(line);
    if (!match.hasMatch() || !line.endsWith(ending)) {
        return QString();
    }
    // For "[t] Radar US: boom  Error requesting image." and the ending "  Error requesting image."
    // this returns "boom"; a line without the opening or ending returns a null text, which callers
    // tell apart from an empty message.
    return line.mid(match.capturedLength(), line.size() - match.capturedLength() - ending.size());
}

// How a failed request's error line ends: the status line in brackets where an answer came.
QString requestFailureEnding(const QString& responseText)
{
    // requestFailureEnding("HTTP/1.0 404 Not Found") gives "[HTTP/1.0 404 Not Found]  Error
    // requesting image.", with two spaces before Error; with no answer there are no brackets.
    const QString closing = QStringLiteral("  Error requesting image.");
    return responseText.isEmpty() ? closing : QLatin1Char('[') + responseText + QLatin1Char(']') + closing;
}

// Everything in the folder, hidden files included: a temporary file left behind shows here.
QStringList filesIn(const QString& folder)
{
    // Sorted by name so the listing compares the same way on every run.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Encodes a 24 x 16 plain image in the named Qt format; if no writer for it is present the bytes
// are empty, which picturesPassUnderAnyContentType verifies against.
QByteArray pictureOfType(const char* format)
{
    QImage image(QSize(24, 16), QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

// A 1 x 1 GIF: Qt reads GIF but does not write it.
const QByteArray smallGif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACwAAAAAAQABAAACAkQBADs=");

// A page, padded to the size given.
QByteArray pageOf(int size)
{
    // The padding leaves room for the 14 bytes of the closing tags, so the page is exactly size
    // bytes: pageOf(1234) is 1234 bytes, as the expected message says.
    QByteArray page = "<!DOCTYPE html>\n<html><head><title>Camera offline</title></head><body>";
    page.append(QByteArray(size - page.size() - 14, ' '));
    return page + "</body></html>";
}

// One Logs signal as it arrived, so messagesReachTheLogsInOrderBeforeTheOutcome can check kind and
// order.
struct Delivery
{
    MessageKind kind;
    QString text;
};

} // namespace

class tst_DownloadJob : public QObject
{
    Q_OBJECT

private:
    DownloadRequest requestFor(const QString& address) const;
    void prepareLocalFile(const DownloadRequest& request) const;
    // Starts the download and waits (processing events) for its end.
    void download(ThreadDownloader& downloader, const DownloadRequest& request) const;
    // One error line with the status line and the message, and the red status, as every failed
    // request reports itself.
    void verifyRequestFailureReported(const QString& responseText, const QString& messagePart) const;
    QStringList everyText() const;

    // Held by pointer so init and cleanup remake them for every row; m_server may be reset inside
    // a test to make the address refuse connections, and later checks test it for null.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Logs> m_logs;
    std::unique_ptr<TestHttpServer> m_server;

private Q_SLOTS:
    void init();
    void cleanup();

    void successfulDownload_data();
    void successfulDownload();
    void firstRequestFails_data();
    void firstRequestFails();
    void redirectIsFollowed_data();
    void redirectIsFollowed();
    void answerWithoutPictureKeepsThePreviousOne_data();
    void answerWithoutPictureKeepsThePreviousOne();
    void redirectToNonWebAddressFails_data();
    void redirectToNonWebAddressFails();
    void secondRequestFails_data();
    void secondRequestFails();
    void localFileCannotBeCreated();
    void fullDiskKeepsThePreviousPicture_data();
    void fullDiskKeepsThePreviousPicture();
    void clientCannotBeCreated();
    void proxy_data();
    void proxy();
    void proxyCannotBeReached();
    void answerThatIsNoPictureFails_data();
    void answerThatIsNoPictureFails();
    void picturesPassUnderAnyContentType_data();
    void picturesPassUnderAnyContentType();
    void proxyNotUsed_data();
    void proxyNotUsed();
    void proxyPortOutOfRange();
    void messagesReachTheLogsInOrderBeforeTheOutcome();
    void abortEndsRunningDownload();
    void destroyingDownloaderDuringTransfer();
    void secondStartWhileRunningIsRefused();
    void downloadsShareTheConnection_data();
    void downloadsShareTheConnection();
    void connectionThatFailedIsNotReused_data();
    void connectionThatFailedIsNotReused();
    void proxyChangeAppliesToTheNextDownload_data();
    void proxyChangeAppliesToTheNextDownload();
};

// The type comes from the address; when none is found the request carries ERR and typeFound false.
// The local file is then named from the folder and type, for /radar.jpg wallpaper.JPG. Tests that
// want a proxy change the request afterwards.
DownloadRequest tst_DownloadJob::requestFor(const QString& address) const
{
    DownloadRequest request;
    request.sourceUrl = address;
    request.sourceTitle = title;
    request.dataFolder = m_folder->path() + QLatin1Char('/');
    const QString type = scanFileType(address);
    request.typeFound = !type.isEmpty();
    request.imageType = type.isEmpty() ? QStringLiteral("ERR") : type;
    request.localFile = localFileFor(request.dataFolder, request.imageType);
    request.useProxy = false;
    return request;
}

// The file is closed when it goes out of scope, before any download starts.
void tst_DownloadJob::prepareLocalFile(const DownloadRequest& request) const
{
    QFile file(request.localFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(previousPicture);
}

// QTRY_VERIFY_WITH_TIMEOUT processes events while it polls, which is also when the worker's
// messages reach Logs; after 20 s the test fails.
void tst_DownloadJob::download(ThreadDownloader& downloader, const DownloadRequest& request) const
{
    downloader.setLimits(shortLimits());
    downloader.start(request);
    QTRY_VERIFY_WITH_TIMEOUT(downloader.outcome() != DownloadOutcome::Pending, 20000);
}

// Every text the logs hold, status included, so password checks cover them all.
QStringList tst_DownloadJob::everyText() const
{
    return m_logs->activityLines() + m_logs->errorLines() + QStringList{m_logs->statusText()};
}

void tst_DownloadJob::verifyRequestFailureReported(const QString& responseText,
                                                   const QString& messagePart) const
{
    // A failed request writes exactly one error line.
    QCOMPARE(m_logs->errorLines().size(), 1);
    const QString line = m_logs->errorLines().first();
    const QString message = messageBetween(line, requestFailureEnding(responseText));
    QVERIFY2(!message.isNull() && message.contains(messagePart), qPrintable(line));
    // The status line is written once, in its brackets.
    QVERIFY2(responseText.isEmpty() || line.count(responseText) == 1, qPrintable(line));
    QCOMPARE(m_logs->statusText(), QStringLiteral("Error requesting image: ") + title);
    QCOMPARE(m_logs->statusColour(), StatusColour::Red);
}

// Runs before each row; all three are made before the checks so cleanup can still reset them when
// one fails.
void tst_DownloadJob::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_logs = std::make_unique<Logs>();
    m_server = std::make_unique<TestHttpServer>();
    QVERIFY(m_folder->isValid());
    QVERIFY(m_server->isListening());
}

// Runs after each row, also after a failure, so no server, log or file reaches the next row.
void tst_DownloadJob::cleanup()
{
    m_server.reset();
    m_logs.reset();
    m_folder.reset();
}

void tst_DownloadJob::successfulDownload_data()
{
    // Each row's status line is sent verbatim and must come back as the result text.
    QTest::addColumn<QByteArray>("statusLine");
    QTest::newRow("OK") << QByteArray("HTTP/1.0 200 OK");
    QTest::newRow("lower-case ok") << QByteArray("HTTP/1.0 200 ok");
    QTest::newRow("HTTP/1.1 server") << QByteArray("HTTP/1.1 200 OK");
}

void tst_DownloadJob::successfulDownload()
{
    QFETCH(QByteArray, statusLine);
    // The explicit length 32 keeps the zero byte and what follows, so the saved file shows the
    // body is not cut at a zero.
    const QByteArray picture("\xff\xd8\xff\xe0 a small jpeg \0 with a zero", 32);
    m_server->setAnswer("/radar.jpg", TestHttpServer::ok(picture, statusLine));
    const DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    prepareLocalFile(request);
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Finished);
    const DownloadResult result = downloader.result();
    QCOMPARE(result.resultText, QString::fromUtf8(statusLine));
    QCOMPARE(result.sourceUrl, request.sourceUrl);
    QCOMPARE(result.imageType, QStringLiteral("JPG"));
    QCOMPARE(result.localFile, request.localFile);
    QCOMPARE(contentsOf(request.localFile), picture);
    // Only the final picture is left in the folder: no temporary file remains after success.
    QCOMPARE(filesIn(m_folder->path()), QStringList{QStringLiteral("wallpaper.JPG")});
    QCOMPARE(m_logs->activityLines(),
             QStringList{QStringLiteral("Response-Text: ") + QString::fromUtf8(statusLine)});
    QVERIFY(m_logs->errorLines().isEmpty());
    // A finished download leaves the status yellow.
    QCOMPARE(m_logs->statusColour(), StatusColour::Yellow);
    // The first answer is the picture: it is not asked for again.
    QCOMPARE(m_server->requests().size(), 1);
    const TestHttpServer::Request sent = m_server->requests().first();
    // The request goes out as HTTP/1.0 and carries no authorisation headers without a proxy.
    QCOMPARE(sent.requestLine, QByteArray("GET /radar.jpg HTTP/1.0"));
    QVERIFY(sent.header("Authorization").isNull());
    QVERIFY(sent.header("Proxy-Authorization").isNull());
}

void tst_DownloadJob::firstRequestFails_data()
{
    QTest::addColumn<TestHttpServer::Answer>("answer");
    QTest::addColumn<bool>("serverGone");
    QTest::addColumn<QString>("responseText");
    QTest::addColumn<QString>("messagePart");

    using Server = TestHttpServer;
    // An empty messagePart matches any message; such rows rely on the status line in brackets.
    QTest::newRow("404") << Server::ok("gone", "HTTP/1.0 404 Not Found") << false << "HTTP/1.0 404 Not Found"
                         << "";
    QTest::newRow("500") << Server::ok("", "HTTP/1.0 500 Internal Server Error") << false
                         << "HTTP/1.0 500 Internal Server Error"
                         << "";
    // Drop closes without an answer, so there is no status line and no brackets.
    QTest::newRow("dropped") << Server::withBehaviour(Server::Behaviour::Drop) << false << ""
                             << "Empty reply";
    QTest::newRow("stalled") << Server::withBehaviour(Server::Behaviour::Stall) << false << ""
                             << "too slow";
    // The status line arrives before the body passes the cap, so it still appears as the result
    // text.
    QTest::newRow("endless") << Server::withBehaviour(Server::Behaviour::Endless) << false
                             << "HTTP/1.0 200 OK"
                             << "The answer is larger than 1048576 bytes";
    // The server is removed before the download, so the connection is refused; "onnect" matches
    // the word whether or not it starts with a capital.
    QTest::newRow("refused") << Server::ok("") << true << ""
                             << "onnect";
}

void tst_DownloadJob::firstRequestFails()
{
    QFETCH(TestHttpServer::Answer, answer);
    QFETCH(bool, serverGone);
    QFETCH(QString, responseText);
    QFETCH(QString, messagePart);

    m_server->setAnswer("/radar.jpg", answer);
    const DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    prepareLocalFile(request);
    // Resetting the server closes its port before the downloader is created.
    if (serverGone) {
        m_server.reset();
    }
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Failed);
    QCOMPARE(downloader.result().resultText, responseText);
    verifyRequestFailureReported(responseText, messagePart);
    // Even a failed request logs its response text, empty when no answer came.
    QCOMPARE(m_logs->activityLines(), QStringList{QStringLiteral("Response-Text: ") + responseText});
    QCOMPARE(contentsOf(request.localFile), previousPicture);
    // The request count is checked only where the server still exists.
    if (m_server) {
        QCOMPARE(m_server->requests().size(), 1);
    }
}

void tst_DownloadJob::redirectIsFollowed_data()
{
    QTest::addColumn<QByteArray>("sourcePath");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("expectedSourcePath");
    QTest::addColumn<QString>("expectedExt");
    QTest::addColumn<bool>("expectedTypeFound");
    QTest::addColumn<QList<QByteArray>>("expectedRequests");
    QTest::addColumn<QString>("expectedResultText");

    // ORIGIN is replaced with the server's address in the test; the spaces around the location are
    // ignored, and the GIF target makes the local file wallpaper.GIF.
    QTest::newRow("to a padded GIF address")
        << QByteArray("/radar.jpg") << QByteArray("HTTP/1.0 302 Found") << QByteArray("   ORIGIN/loop.gif   ")
        << "/loop.gif"
        << "GIF" << true << QList<QByteArray>{"/radar.jpg", "/loop.gif"} << "HTTP/1.0 200 OK";
    // The target has no picture type of its own, and the row expects the source's JPG type kept.
    QTest::newRow("HTTP/1.1 302 to a script with a query")
        << QByteArray("/radar.jpg") << QByteArray("HTTP/1.1 302 Moved Temporarily")
        << QByteArray("ORIGIN/show.php?cam=7&size=big") << "/show.php?cam=7&size=big"
        << "JPG" << true << QList<QByteArray>{"/radar.jpg", "/show.php?cam=7&size=big"} << "HTTP/1.0 200 OK";
    // A location without scheme and host is resolved against the server the redirect came from.
    QTest::newRow("relative target") << QByteArray("/radar.jpg") << QByteArray("HTTP/1.0 302 Found")
                                     << QByteArray("/latest/sat.png") << "/latest/sat.png"
                                     << "PNG" << true << QList<QByteArray>{"/radar.jpg", "/latest/sat.png"}
                                     << "HTTP/1.0 200 OK";
}

void tst_DownloadJob::redirectIsFollowed()
{
    QFETCH(QByteArray, sourcePath);
    QFETCH(QByteArray, statusLine);
    QFETCH(QByteArray, location);
    QFETCH(QString, expectedSourcePath);
    QFETCH(QString, expectedExt);
    QFETCH(bool, expectedTypeFound);
    QFETCH(QList<QByteArray>, expectedRequests);
    QFETCH(QString, expectedResultText);

    // url(QString()) is the server's root address, which stands in for ORIGIN.
    location.replace("ORIGIN", m_server->url(QString()).toUtf8());
    const TestHttpServer::Answer redirect = TestHttpServer::redirect(statusLine, location);
    m_server->setAnswer(sourcePath, redirect);
    m_server->setAnswer(expectedRequests.last(),
                        TestHttpServer::ok(TestHttpServer::pictureBody("the target's picture")));
    const DownloadRequest request = requestFor(m_server->url(QString::fromUtf8(sourcePath)));
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Finished);
    const DownloadResult result = downloader.result();
    // The redirect's type, not the source's, names the file the picture is saved to.
    const QString expectedLocalFile = request.dataFolder + QStringLiteral("wallpaper.") + expectedExt;
    QCOMPARE(result.sourceUrl, m_server->url(expectedSourcePath));
    QCOMPARE(result.imageType, expectedExt);
    QCOMPARE(result.typeFound, expectedTypeFound);
    QCOMPARE(result.localFile, expectedLocalFile);
    QCOMPARE(result.resultText, expectedResultText);
    QCOMPARE(m_server->requestedPaths(), expectedRequests);
    QCOMPARE(contentsOf(expectedLocalFile), TestHttpServer::pictureBody("the target's picture"));
    // The temporary file was made under the name the redirect chose, and nothing else is left.
    QCOMPARE(filesIn(m_folder->path()), QStringList{QStringLiteral("wallpaper.") + expectedExt});
    // A followed redirect leaves this status in lime rather than the yellow of a plain success.
    QCOMPARE(m_logs->statusText(), QStringLiteral("Requesting redirected image: ") + title);
    QCOMPARE(m_logs->statusColour(), StatusColour::Lime);
    // The redirect writes the new output file and source before the response text.
    const QStringList expectedLines{
        QStringLiteral("Redirected-OutPut-File: ") + expectedLocalFile,
        QStringLiteral("Redirected-Requesting-URL-Source: ") + result.sourceUrl,
        QStringLiteral("Response-Text: ") + expectedResultText,
    };
    QCOMPARE(m_logs->activityLines(), expectedLines);
    QVERIFY(m_logs->errorLines().isEmpty());
}

void tst_DownloadJob::answerWithoutPictureKeepsThePreviousOne_data()
{
    QTest::addColumn<QByteArray>("sourcePath");
    QTest::addColumn<TestHttpServer::Answer>("sourceAnswer");
    QTest::addColumn<TestHttpServer::Answer>("targetAnswer");
    QTest::addColumn<QList<QByteArray>>("expectedRequests");
    QTest::addColumn<QString>("expectedExt");
    QTest::addColumn<QString>("responseText");
    QTest::addColumn<QString>("messagePart");

    using Server = TestHttpServer;
    // A default answer for rows whose target is never asked for.
    const Server::Answer none;
    const QString notFollowed = QStringLiteral("redirect that is not followed");
    // Only 302 is followed; 301 and 307 fail after the single request.
    QTest::newRow("301 not followed")
        << QByteArray("/radar.jpg") << Server::redirect("HTTP/1.0 301 Moved Permanently", "ORIGIN/new.gif")
        << none << QList<QByteArray>{"/radar.jpg"} << "JPG"
        << "HTTP/1.0 301 Moved Permanently" << notFollowed;
    QTest::newRow("307 not followed")
        << QByteArray("/radar.jpg") << Server::redirect("HTTP/1.0 307 Temporary Redirect", "ORIGIN/new.gif")
        << none << QList<QByteArray>{"/radar.jpg"} << "JPG"
        << "HTTP/1.0 307 Temporary Redirect" << notFollowed;
    // One redirect is followed but a second is not; the target's GIF type still decides which
    // local file is involved.
    QTest::newRow("302 to a 302") << QByteArray("/radar.jpg")
                                  << Server::redirect("HTTP/1.0 302 Found", "ORIGIN/loop.gif")
                                  << Server::redirect("HTTP/1.0 302 Found", "ORIGIN/radar.jpg")
                                  << QList<QByteArray>{"/radar.jpg", "/loop.gif"} << "GIF"
                                  << "HTTP/1.0 302 Found" << notFollowed;
    // The target has no picture type, and the row expects the source itself to be asked a second
    // time and the ERR file to be the one involved.
    QTest::newRow("302 without a type, asked again")
        << QByteArray("/cam/current") << Server::redirect("HTTP/1.0 302 Found", "ORIGIN/show.php?cam=7")
        << none << QList<QByteArray>{"/cam/current", "/cam/current"} << "ERR"
        << "HTTP/1.0 302 Found" << notFollowed;
    // A 200 with an empty body gives no picture.
    QTest::newRow("empty 200") << QByteArray("/radar.jpg") << Server::ok("") << none
                               << QList<QByteArray>{"/radar.jpg"} << "JPG"
                               << "HTTP/1.0 200 OK"
                               << "The answer is empty";
    // A status line whose reason does not say OK fails even with status 200 and a body.
    QTest::newRow("200 whose reason lacks OK")
        << QByteArray("/radar.jpg") << Server::ok("a picture", "HTTP/1.0 200 Fine") << none
        << QList<QByteArray>{"/radar.jpg"} << "JPG"
        << "HTTP/1.0 200 Fine"
        << "status line does not say OK";
    QTest::newRow("204") << QByteArray("/radar.jpg") << Server::ok("", "HTTP/1.0 204 No Content") << none
                         << QList<QByteArray>{"/radar.jpg"} << "JPG"
                         << "HTTP/1.0 204 No Content"
                         << "status 204";
}

void tst_DownloadJob::answerWithoutPictureKeepsThePreviousOne()
{
    QFETCH(QByteArray, sourcePath);
    QFETCH(TestHttpServer::Answer, sourceAnswer);
    QFETCH(TestHttpServer::Answer, targetAnswer);
    QFETCH(QList<QByteArray>, expectedRequests);
    QFETCH(QString, expectedExt);
    QFETCH(QString, responseText);
    QFETCH(QString, messagePart);

    // Both answers may carry ORIGIN in a header value, which is replaced with the server's
    // address.
    for (TestHttpServer::Answer* answer : {&sourceAnswer, &targetAnswer}) {
        for (TestHttpServer::Header& header : answer->headers) {
            header.second.replace("ORIGIN", m_server->url(QString()).toUtf8());
        }
    }
    m_server->setAnswer(sourcePath, sourceAnswer);
    // When the last expected request is the source itself, the source's answer serves it and no
    // target answer is set.
    if (expectedRequests.last() != sourcePath) {
        m_server->setAnswer(expectedRequests.last(), targetAnswer);
    }
    const DownloadRequest request = requestFor(m_server->url(QString::fromUtf8(sourcePath)));
    // The previous picture is written under the name the expected type gives, which may differ
    // from request.localFile after a redirect.
    const QString localFile = localFileFor(request.dataFolder, expectedExt);
    {
        QFile previous(localFile);
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write(previousPicture);
    }
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Failed);
    QCOMPARE(downloader.result().resultText, responseText);
    QCOMPARE(downloader.result().localFile, localFile);
    QCOMPARE(m_server->requestedPaths(), expectedRequests);
    // The picture on show stays as it was, and no temporary file is left beside it.
    QCOMPARE(contentsOf(localFile), previousPicture);
    QCOMPARE(filesIn(m_folder->path()), QStringList{QFileInfo(localFile).fileName()});
    verifyRequestFailureReported(responseText, messagePart);
    QCOMPARE(m_logs->activityLines().constLast(), QStringLiteral("Response-Text: ") + responseText);
}

void tst_DownloadJob::redirectToNonWebAddressFails_data()
{
    QTest::addColumn<QByteArray>("location");
    // Redirects to file: or ftp: addresses are refused, with or without a picture type, and
    // nothing else is requested.
    QTest::newRow("local file without type") << QByteArray("file:///etc/passwd");
    QTest::newRow("local file with type") << QByteArray("file:///etc/secret.gif");
    QTest::newRow("ftp") << QByteArray("ftp://127.0.0.1/loop.gif");
}

void tst_DownloadJob::redirectToNonWebAddressFails()
{
    QFETCH(QByteArray, location);
    m_server->setAnswer("/radar.jpg", TestHttpServer::redirect("HTTP/1.0 302 Found", location));
    const DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    prepareLocalFile(request);
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Failed);
    QCOMPARE(downloader.result().resultText, QStringLiteral("HTTP/1.0 302 Found"));
    // The source address is kept, not replaced by the refused location.
    QCOMPARE(downloader.result().sourceUrl, request.sourceUrl);
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_logs->errorLines().size(), 1);
    // The message must not be empty, and the ending carries the 302 status line in brackets.
    QVERIFY(!messageBetween(m_logs->errorLines().first(),
                            QStringLiteral("[HTTP/1.0 302 Found]  Error requesting image."))
                 .isEmpty());
    QCOMPARE(m_logs->statusText(), QStringLiteral("Error requesting image: ") + title);
    QCOMPARE(m_logs->activityLines(), QStringList{QStringLiteral("Response-Text: HTTP/1.0 302 Found")});
    QCOMPARE(contentsOf(request.localFile), previousPicture);
}

void tst_DownloadJob::secondRequestFails_data()
{
    QTest::addColumn<TestHttpServer::Answer>("secondAnswer");
    QTest::addColumn<QString>("responseText");
    QTest::newRow("404") << TestHttpServer::ok("gone", "HTTP/1.0 404 Not Found") << "HTTP/1.0 404 Not Found";
    QTest::newRow("dropped") << TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Drop) << "";
}

void tst_DownloadJob::secondRequestFails()
{
    QFETCH(TestHttpServer::Answer, secondAnswer);
    QFETCH(QString, responseText);
    // Only a redirect is asked a second time.
    m_server->setAnswer("/radar.jpg", TestHttpServer::redirect("HTTP/1.0 302 Found", "/later/radar.jpg"));
    m_server->setAnswer("/later/radar.jpg", secondAnswer);
    const DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    prepareLocalFile(request);
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Failed);
    QCOMPARE(downloader.result().resultText, responseText);
    QCOMPARE(m_server->requestedPaths(), (QList<QByteArray>{"/radar.jpg", "/later/radar.jpg"}));
    QCOMPARE(m_logs->errorLines().size(), 1);
    QVERIFY2(!messageBetween(m_logs->errorLines().first(), requestFailureEnding(responseText)).isNull(),
             qPrintable(m_logs->errorLines().first()));
    QCOMPARE(m_logs->statusText(), QStringLiteral("Error requesting image: ") + title);
    QCOMPARE(m_logs->statusColour(), StatusColour::Red);
    QCOMPARE(m_logs->activityLines().constLast(), QStringLiteral("Response-Text: ") + responseText);
    // The picture on show is replaced only by a complete one.
    QCOMPARE(contentsOf(request.localFile), previousPicture);
    // Source and redirect target both have type JPG, so only the one previous file is expected.
    QCOMPARE(filesIn(m_folder->path()), QStringList{QStringLiteral("wallpaper.JPG")});
}

void tst_DownloadJob::localFileCannotBeCreated()
{
    m_server->setAnswer("/radar.jpg", TestHttpServer::ok("picture"));
    DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    // The data folder does not exist, so the local file cannot be made after the answer has
    // arrived.
    request.dataFolder = m_folder->path() + QStringLiteral("/missing/");
    request.localFile = localFileFor(request.dataFolder, request.imageType);
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Failed);
    // The answer came, so its status line is still the result text.
    QCOMPARE(downloader.result().resultText, QStringLiteral("HTTP/1.0 200 OK"));
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(m_logs->errorLines().size(), 1);
    // This ending has one space before Error and two inside, unlike requestFailureEnding's, so it
    // is written out here.
    QVERIFY2(!messageBetween(m_logs->errorLines().first(),
                             QStringLiteral("[HTTP/1.0 200 OK] Error creating  file stream."))
                  .isEmpty(),
             qPrintable(m_logs->errorLines().first()));
    QCOMPARE(m_logs->statusText(), QStringLiteral("Error creating file stream: ") + title);
    QCOMPARE(m_logs->statusColour(), StatusColour::Red);
    // No response text line is logged when the file cannot be made.
    QVERIFY(m_logs->activityLines().isEmpty());
}

void tst_DownloadJob::fullDiskKeepsThePreviousPicture_data()
{
    // room is the byte limit given to FileSizeLimit; every row's picture is larger than it, up to
    // one byte short.
    QTest::addColumn<int>("pictureBytes");
    QTest::addColumn<int>("room");
    QTest::newRow("no room at all") << 4700 << 0;
    QTest::newRow("a small picture cut short") << 4700 << 1024;
    QTest::newRow("one byte short") << 4700 << 4699;
    QTest::newRow("a large picture cut short") << 900 * 1024 << 512 * 1024;
}

void tst_DownloadJob::fullDiskKeepsThePreviousPicture()
{
    // Skips the row where a file size limit cannot be set.
    SKIP_WITHOUT_FILE_SIZE_LIMIT();
    QFETCH(int, pictureBytes);
    QFETCH(int, room);
    m_server->setAnswer("/radar.png", TestHttpServer::ok(QByteArray(pictureBytes, 'p')));
    const DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.png")));
    prepareLocalFile(request);
    ThreadDownloader downloader(*m_logs);
    {
        // The limit holds only while the download runs and is lifted when this block ends, before
        // the file is read back.
        const FileSizeLimit limit(room);
        download(downloader, request);
    }

    QCOMPARE(downloader.outcome(), DownloadOutcome::Failed);
    QCOMPARE(m_logs->errorLines().size(), 1);
    const QString message = messageBetween(m_logs->errorLines().first(),
                                           QStringLiteral("[HTTP/1.0 200 OK]  Error requesting image."));
    // The write fails with an error whose text contains File too large, and that text reaches the
    // message.
    QVERIFY2(message.contains(QLatin1String("File too large")), qPrintable(m_logs->errorLines().first()));
    QCOMPARE(m_logs->statusText(), QStringLiteral("Error requesting image: ") + title);
    QCOMPARE(m_logs->statusColour(), StatusColour::Red);
    QCOMPARE(contentsOf(request.localFile), previousPicture);
    QCOMPARE(filesIn(m_folder->path()), QStringList{QStringLiteral("wallpaper.PNG")});
}

void tst_DownloadJob::clientCannotBeCreated()
{
    const DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    ThreadDownloader downloader(*m_logs);
    // The factory throws before any transfer exists, so the exception's text must become the
    // message and the server sees no request.
    downloader.setClientFactory(
        []() -> std::unique_ptr<HttpClient> { throw HttpError("no transfer handle"); });

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Failed);
    QCOMPARE(m_logs->errorLines().size(), 1);
    // This ending has a single leading space and no brackets, since no request was made.
    QCOMPARE(messageBetween(m_logs->errorLines().first(), QStringLiteral(" Error creating http object.")),
             QStringLiteral("no transfer handle"));
    QCOMPARE(m_logs->statusText(), QStringLiteral("Error creating http object: ") + title);
    QCOMPARE(m_logs->statusColour(), StatusColour::Red);
    QVERIFY(m_logs->activityLines().isEmpty());
    QVERIFY(m_server->requests().isEmpty());
}

void tst_DownloadJob::proxy_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<DownloadOutcome>("outcome");
    QTest::addColumn<QString>("responseText");
    QTest::addColumn<int>("requestsAtServer");
    // The error line's message; %1 stands for the proxy's port.
    QTest::addColumn<QString>("message");

    // The right credentials let one request through to the server.
    QTest::newRow("right credentials") << "http" << proxyUser << proxyPassword << DownloadOutcome::Finished
                                       << "HTTP/1.0 200 OK" << 1 << QString();
    // Without credentials the proxy answers 407 itself and the server sees no request.
    QTest::newRow("no credentials") << "http" << QString() << QString() << DownloadOutcome::Failed
                                    << "HTTP/1.0 407 Proxy Authentication Required" << 0
                                    << "The proxy 127.0.0.1:%1 asks for a user name and password";
    // tinyproxy answers wrong credentials with 401, which a source may answer as well.
    QTest::newRow("wrong password") << "http" << proxyUser << QStringLiteral("wrong-Passw0rd")
                                    << DownloadOutcome::Failed << "HTTP/1.0 401 Unauthorized" << 0 << "";
    // An https source's tunnel is refused before the source is reached.
    QTest::newRow("no credentials, https") << "https" << QString() << QString() << DownloadOutcome::Failed
                                           << "HTTP/1.0 407 Proxy Authentication Required" << 0
                                           << "The proxy 127.0.0.1:%1 asks for a user name and password";
}

void tst_DownloadJob::proxy()
{
    // Every row is skipped where tinyproxy is missing.
    if (!TinyProxy::isInstalled()) {
        QSKIP("tinyproxy is not installed");
    }
    QFETCH(QString, scheme);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(DownloadOutcome, outcome);
    QFETCH(QString, responseText);
    QFETCH(int, requestsAtServer);
    QFETCH(QString, message);

    TinyProxy tinyproxy(proxyUser, proxyPassword);
    QVERIFY2(tinyproxy.start(), qPrintable(tinyproxy.error()));
    m_server->setAnswer("/radar.jpg", TestHttpServer::ok(TestHttpServer::pictureBody("through the proxy")));
    QUrl address(m_server->url(QStringLiteral("/radar.jpg")));
    // The server speaks plain HTTP; with https the proxy is asked for a tunnel, which is refused
    // before the server is reached.
    address.setScheme(scheme);
    DownloadRequest request = requestFor(address.toString());
    request.useProxy = true;
    request.proxyServer = QStringLiteral("127.0.0.1");
    request.proxyPort = tinyproxy.port();
    request.proxyUser = user;
    request.proxyPassword = password;
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), outcome);
    QCOMPARE(downloader.result().resultText, responseText);
    QCOMPARE(m_server->requests().size(), requestsAtServer);
    // The proxy credentials never reach the server in any header.
    for (const TestHttpServer::Request& sent : m_server->requests()) {
        QVERIFY(sent.header("Authorization").isNull());
        QVERIFY(sent.header("Proxy-Authorization").isNull());
    }
    const QStringList lines = m_logs->activityLines();
    // A proxied download logs the proxy server and user name first and its response text last.
    QVERIFY(lines.size() >= 3);
    QCOMPARE(lines.at(0), QStringLiteral("Requesting-Proxy-Server: 127.0.0.1"));
    QCOMPARE(lines.at(1), QStringLiteral("Requesting-Proxy-User-Name: ") + user);
    QCOMPARE(lines.last(), QStringLiteral("Response-Text: ") + responseText);
    if (outcome == DownloadOutcome::Failed) {
        QCOMPARE(m_logs->errorLines().size(), 1);
        QCOMPARE(messageBetween(m_logs->errorLines().first(), requestFailureEnding(responseText)),
                 QString(message).replace(QStringLiteral("%1"), QString::number(tinyproxy.port())));
    }
    // Neither the right nor the wrong password may appear in any log text or the status.
    for (const QString& text : everyText()) {
        QVERIFY2(!text.contains(proxyPassword) && !text.contains(QLatin1String("wrong-Passw0rd")),
                 qPrintable(text));
    }
}

void tst_DownloadJob::proxyCannotBeReached()
{
    // Listening on a free local port and closing the listener leaves a port with nothing behind
    // it.
    quint16 closedPort = 0;
    {
        QTcpServer listener;
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        closedPort = listener.serverPort();
    }
    m_server->setAnswer("/radar.jpg", TestHttpServer::ok(TestHttpServer::pictureBody("never fetched")));
    DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    prepareLocalFile(request);
    request.useProxy = true;
    request.proxyServer = QStringLiteral("127.0.0.1");
    request.proxyPort = closedPort;
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Failed);
    QVERIFY(m_server->requests().isEmpty());
    QCOMPARE(m_logs->errorLines().size(), 1);
    const QString line = m_logs->errorLines().first();
    const QString message = messageBetween(line, requestFailureEnding(QString()));
    // The message names the proxy address and port, followed by the reason.
    QVERIFY2(message.startsWith(QStringLiteral("Cannot connect to the proxy 127.0.0.1:%1: ").arg(closedPort)),
             qPrintable(line));
    // No answer came, so the line has no empty brackets.
    QVERIFY2(!line.contains(QLatin1String("[]")), qPrintable(line));
    QCOMPARE(m_logs->statusText(), QStringLiteral("Error requesting image: ") + title);
    QCOMPARE(contentsOf(request.localFile), previousPicture);
}

void tst_DownloadJob::answerThatIsNoPictureFails_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("message");

    // Sizes are written with thousands separators.
    QTest::newRow("a page")
        << pageOf(1234) << QByteArray("text/html; charset=utf-8")
        << "The answer from Radar US is not a picture (text/html; charset=utf-8, 1,234 bytes)";
    // A picture content type does not make a page a picture; the bytes decide.
    QTest::newRow("a page that calls itself a picture")
        << pageOf(987654) << QByteArray("image/jpeg")
        << "The answer from Radar US is not a picture (image/jpeg, 987,654 bytes)";
    // Without a Content-Type header the message says so; the body is 22 bytes.
    QTest::newRow("no type") << QByteArray("{\"error\": \"no camera\"}") << QByteArray()
                             << "The answer from Radar US is not a picture (no Content-Type, 22 bytes)";
    // A single byte is written as 1 byte, not bytes.
    QTest::newRow("one byte") << QByteArray("\n") << QByteArray("text/plain")
                              << "The answer from Radar US is not a picture (text/plain, 1 byte)";
}

void tst_DownloadJob::answerThatIsNoPictureFails()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, message);
    TestHttpServer::Answer answer = TestHttpServer::ok(body);
    // The answer's own headers are dropped, so Content-Type is sent only when the row gives one.
    answer.headers.clear();
    if (!contentType.isEmpty()) {
        answer.headers.append({"Content-Type", contentType});
    }
    m_server->setAnswer("/radar.jpg", answer);
    const DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    prepareLocalFile(request);
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Failed);
    QCOMPARE(m_logs->errorLines().size(), 1);
    QCOMPARE(
        messageBetween(m_logs->errorLines().first(), requestFailureEnding(QStringLiteral("HTTP/1.0 200 OK"))),
        message);
    QCOMPARE(m_logs->statusText(), QStringLiteral("Error requesting image: ") + title);
    QCOMPARE(m_logs->statusColour(), StatusColour::Red);
    QCOMPARE(contentsOf(request.localFile), previousPicture);
    // Only the previous file remains; the rejected answer leaves no file.
    QCOMPARE(filesIn(m_folder->path()), QStringList{QStringLiteral("wallpaper.JPG")});
}

void tst_DownloadJob::picturesPassUnderAnyContentType_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::newRow("JPEG") << pictureOfType("JPEG");
    QTest::newRow("PNG") << pictureOfType("PNG");
    QTest::newRow("BMP") << pictureOfType("BMP");
    QTest::newRow("TIFF") << pictureOfType("TIFF");
    QTest::newRow("WebP") << pictureOfType("WEBP");
    QTest::newRow("GIF") << smallGif;
    QImage image(QSize(24, 16), QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    // PCX bytes come from the test encoder rather than from a Qt writer.
    QTest::newRow("PCX") << PcxTestEncoder::encode(image, PcxTestEncoder::Layout::TrueColour);
}

// Web cameras often send their pictures as some other type; the picture's own bytes decide.
void tst_DownloadJob::picturesPassUnderAnyContentType()
{
    QFETCH(QByteArray, picture);
    QVERIFY(!picture.isEmpty());
    TestHttpServer::Answer answer = TestHttpServer::ok(picture);
    // All headers are replaced with a page type, so only the picture's bytes can let it pass.
    answer.headers = {{"Content-Type", "text/html"}};
    m_server->setAnswer("/radar.jpg", answer);
    const DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Finished);
    QVERIFY(m_logs->errorLines().isEmpty());
    QCOMPARE(contentsOf(request.localFile), picture);
}

void tst_DownloadJob::proxyNotUsed_data()
{
    // The values are written as a settings file holds them; each row leaves one condition for a
    // proxy unmet.
    QTest::addColumn<QString>("useproxy");
    QTest::addColumn<QString>("proxyserver");
    QTest::addColumn<QString>("proxyport");
    QTest::newRow("no port") << "1"
                             << "127.0.0.1"
                             << "";
    QTest::newRow("switched off") << "0"
                                  << "127.0.0.1"
                                  << "1";
    QTest::newRow("no server") << "1"
                               << ""
                               << "1";
}

void tst_DownloadJob::proxyNotUsed()
{
    QFETCH(QString, useproxy);
    QFETCH(QString, proxyserver);
    QFETCH(QString, proxyport);
    m_server->setAnswer("/radar.jpg", TestHttpServer::ok(TestHttpServer::pictureBody("direct")));
    DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    request.useProxy = useproxy == QLatin1String("1");
    request.proxyServer = proxyserver;
    // The port text goes through the same conversion the settings file uses.
    request.proxyPort = SettingsFile::toProxyPort(proxyport);
    request.proxyUser = proxyUser;
    request.proxyPassword = proxyPassword;
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Finished);
    QCOMPARE(m_server->requests().size(), 1);
    // Only the response text is logged: no proxy lines, so the request went straight to the
    // server.
    QCOMPARE(m_logs->activityLines(), QStringList{QStringLiteral("Response-Text: HTTP/1.0 200 OK")});
}

void tst_DownloadJob::proxyPortOutOfRange()
{
    DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    request.useProxy = true;
    request.proxyServer = QStringLiteral("127.0.0.1");
    // 70000 is above the largest port, 65535.
    request.proxyPort = 70000;
    request.proxyUser = proxyUser;
    request.proxyPassword = proxyPassword;
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Failed);
    QVERIFY(m_server->requests().isEmpty());
    const QStringList expectedLines{QStringLiteral("Requesting-Proxy-Server: 127.0.0.1"),
                                    QStringLiteral("Requesting-Proxy-User-Name: ") + proxyUser};
    // The proxy lines are written before the connection fails.
    QCOMPARE(m_logs->activityLines(), expectedLines);
    QCOMPARE(m_logs->errorLines().size(), 1);
    // No answer came, so no empty brackets.
    QVERIFY2(!messageBetween(m_logs->errorLines().first(), QStringLiteral("  Error connecting!")).isEmpty(),
             qPrintable(m_logs->errorLines().first()));
    QVERIFY(!m_logs->errorLines().first().contains(QLatin1String("[]")));
    // This failure sets its own status text, with no title.
    QCOMPARE(m_logs->statusText(), QStringLiteral("Error connecting!"));
    QCOMPARE(m_logs->statusColour(), StatusColour::Red);
    for (const QString& text : everyText()) {
        QVERIFY2(!text.contains(proxyPassword), qPrintable(text));
    }
}

void tst_DownloadJob::messagesReachTheLogsInOrderBeforeTheOutcome()
{
    QList<Delivery> deliveries;
    // The lambdas append to the local list by reference; this object is the context, so the
    // connections end with the test object.
    connect(m_logs.get(), &Logs::errorLineAdded, this, [&](const QString& text) {
        deliveries.append({MessageKind::ErrorLine, text});
    });
    connect(m_logs.get(), &Logs::statusChanged, this, [&](const QString& text) {
        deliveries.append({MessageKind::Status, text});
    });
    connect(m_logs.get(), &Logs::activityLineAdded, this, [&](const QString& text) {
        deliveries.append({MessageKind::ActivityLine, text});
    });
    const DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    // The server is removed, so the download fails quickly with connection refused.
    m_server.reset();
    ThreadDownloader downloader(*m_logs);
    downloader.setLimits(shortLimits());

    downloader.start(request);
    // No events run here, so however fast the worker fails, nothing reaches the logs and its outcome
    // stays unknown.
    for (int look = 0; look < 10; ++look) {
        // Ten 30 ms sleeps block the event loop for 300 ms in all.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        QCOMPARE(downloader.outcome(), DownloadOutcome::Pending);
    }
    QVERIFY(deliveries.isEmpty());
    // QTRY_COMPARE processes events while polling, which delivers the queued messages before the
    // outcome is read.
    QTRY_COMPARE(downloader.outcome(), DownloadOutcome::Failed);

    // The error line comes first, then the status, then the activity line with its empty response
    // text.
    QCOMPARE(deliveries.size(), 3);
    QCOMPARE(deliveries.at(0).kind, MessageKind::ErrorLine);
    QCOMPARE(deliveries.at(1).kind, MessageKind::Status);
    QCOMPARE(deliveries.at(1).text, QStringLiteral("Error requesting image: ") + title);
    QCOMPARE(deliveries.at(2).kind, MessageKind::ActivityLine);
    QCOMPARE(deliveries.at(2).text, QStringLiteral("Response-Text: "));
}

void tst_DownloadJob::abortEndsRunningDownload()
{
    m_server->setAnswer("/radar.jpg", TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Stall));
    ThreadDownloader downloader(*m_logs);
    // Default limits, so the stall is ended only by abort and not by a short stall limit.
    downloader.setLimits(HttpLimits());
    downloader.start(requestFor(m_server->url(QStringLiteral("/radar.jpg"))));
    // Waits until the server holds the request, so abort meets a transfer in progress.
    QTRY_COMPARE(m_server->requests().size(), 1);

    QElapsedTimer clock;
    clock.start();
    downloader.abort();
    // abort() must return within 3 s although the server never answers.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));

    // The outcome is Failed as soon as abort returns, without events being processed.
    QCOMPARE(downloader.outcome(), DownloadOutcome::Failed);
    // Processing events lets any queued messages through; an aborted download must have sent none,
    // and the status is not turned red.
    QCoreApplication::processEvents();
    QVERIFY(m_logs->errorLines().isEmpty());
    QVERIFY(m_logs->activityLines().isEmpty());
    QCOMPARE(m_logs->statusColour(), StatusColour::Yellow);
}

void tst_DownloadJob::destroyingDownloaderDuringTransfer()
{
    m_server->setAnswer("/radar.jpg", TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Endless));
    auto downloader = std::make_unique<ThreadDownloader>(*m_logs);
    HttpLimits limits;
    // No body cap, so nothing but destroying the downloader can end this transfer.
    limits.maximumBodyBytes = std::numeric_limits<qint64>::max();
    downloader->setLimits(limits);
    downloader->start(requestFor(m_server->url(QStringLiteral("/radar.jpg"))));
    // Waits until more than 1 MiB has been sent, so the worker is mid-transfer.
    QTRY_VERIFY(m_server->endlessBytesSent() > 1024 * 1024);

    QElapsedTimer clock;
    clock.start();
    // The destructor must stop the worker within 3 s.
    downloader.reset();
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));

    // No messages may arrive from the destroyed downloader.
    QCoreApplication::processEvents();
    QVERIFY(m_logs->errorLines().isEmpty());
    QVERIFY(m_logs->activityLines().isEmpty());
}

void tst_DownloadJob::secondStartWhileRunningIsRefused()
{
    m_server->setAnswer("/radar.jpg", TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Stall));
    ThreadDownloader downloader(*m_logs);
    const DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    downloader.start(request);
    // A start while a download runs throws and leaves the running one alone.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, downloader.start(request));
    // After abort the same downloader can start again, and the next download succeeds.
    downloader.abort();

    m_server->setAnswer("/radar.jpg", TestHttpServer::ok(TestHttpServer::pictureBody("next")));
    download(downloader, request);
    QCOMPARE(downloader.outcome(), DownloadOutcome::Finished);
}

void tst_DownloadJob::downloadsShareTheConnection_data()
{
    QTest::addColumn<bool>("keepAlive");
    QTest::addColumn<bool>("closedBetween");
    QTest::addColumn<int>("connections");
    // Keep-alive without closing gives one connection; closing idle connections in between, or
    // closing after each answer, gives two.
    QTest::newRow("kept alive") << true << false << 1;
    QTest::newRow("closed by the server between downloads") << true << true << 2;
    QTest::newRow("closed after each answer") << false << false << 2;
}

void tst_DownloadJob::downloadsShareTheConnection()
{
    QFETCH(bool, keepAlive);
    QFETCH(bool, closedBetween);
    QFETCH(int, connections);
    const QByteArray first = TestHttpServer::pictureBody("first");
    const QByteArray second = TestHttpServer::pictureBody("second");
    m_server->setKeepAlive(keepAlive);
    // The two answers are given in turn to successive requests for the path.
    m_server->setAnswers("/radar.jpg", {TestHttpServer::ok(first), TestHttpServer::ok(second)});
    const DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);
    QCOMPARE(downloader.outcome(), DownloadOutcome::Finished);
    QCOMPARE(contentsOf(request.localFile), first);
    if (closedBetween) {
        m_server->closeIdleConnections();
        // Waits until the server has no open connection, so the kept one is gone before the second
        // download.
        QTRY_COMPARE(m_server->openConnectionCount(), 0);
    }
    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Finished);
    QCOMPARE(contentsOf(request.localFile), second);
    QCOMPARE(m_server->requests().size(), 2);
    // connectionCount counts the connections the server accepted over both downloads.
    QCOMPARE(m_server->connectionCount(), connections);
    QVERIFY(m_logs->errorLines().isEmpty());
    const QStringList expectedLines(2, QStringLiteral("Response-Text: HTTP/1.0 200 OK"));
    QCOMPARE(m_logs->activityLines(), expectedLines);
}

void tst_DownloadJob::connectionThatFailedIsNotReused_data()
{
    QTest::addColumn<TestHttpServer::Answer>("failing");
    QTest::addColumn<QString>("messagePart");
    using Server = TestHttpServer;
    QTest::newRow("stalled") << Server::withBehaviour(Server::Behaviour::Stall) << "too slow";
    QTest::newRow("endless") << Server::withBehaviour(Server::Behaviour::Endless)
                             << "The answer is larger than 1048576 bytes";
    QTest::newRow("not found") << Server::ok("gone", "HTTP/1.0 404 Not Found") << "";
}

// A download that ended before its answer did must leave nothing behind for the next one to trip on.
void tst_DownloadJob::connectionThatFailedIsNotReused()
{
    QFETCH(TestHttpServer::Answer, failing);
    QFETCH(QString, messagePart);
    const QByteArray picture = TestHttpServer::pictureBody("after the failure");
    // Keep-alive lets the server hold the connection open, so reusing a failed one would be
    // possible.
    m_server->setKeepAlive(true);
    m_server->setAnswers("/radar.jpg", {failing, TestHttpServer::ok(picture)});
    const DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);
    QCOMPARE(downloader.outcome(), DownloadOutcome::Failed);
    // value(0) gives an empty text when there is no error line; the not found row's empty
    // messagePart matches any line.
    QVERIFY2(m_logs->errorLines().value(0).contains(messagePart), qPrintable(m_logs->errorLines().value(0)));
    download(downloader, request);

    QCOMPARE(downloader.outcome(), DownloadOutcome::Finished);
    QCOMPARE(downloader.result().resultText, QStringLiteral("HTTP/1.0 200 OK"));
    QCOMPARE(contentsOf(request.localFile), picture);
    QCOMPARE(m_server->requests().size(), 2);
    // The second, successful download adds no error line.
    QCOMPARE(m_logs->errorLines().size(), 1);
    QCOMPARE(m_logs->activityLines().constLast(), QStringLiteral("Response-Text: HTTP/1.0 200 OK"));
}

void tst_DownloadJob::proxyChangeAppliesToTheNextDownload_data()
{
    QTest::addColumn<bool>("firstThroughProxy");
    QTest::addColumn<bool>("secondThroughProxy");
    QTest::addColumn<QString>("secondPassword");
    QTest::addColumn<bool>("proxyGoneBetween");
    QTest::addColumn<DownloadOutcome>("secondOutcome");
    QTest::addColumn<QString>("secondResponseText");
    // The second download's error line; %1 stands for the proxy's port.
    QTest::addColumn<QString>("message");

    const QString asks = QStringLiteral("The proxy 127.0.0.1:%1 asks for a user name and password");
    // Rows switch the proxy on, keep it, change the password or switch it off between two
    // downloads; each second download must follow its own settings.
    QTest::newRow("direct, then the proxy without credentials")
        << false << true << QString() << false << DownloadOutcome::Failed
        << "HTTP/1.0 407 Proxy Authentication Required" << asks;
    QTest::newRow("the proxy, then the proxy without credentials")
        << true << true << QString() << false << DownloadOutcome::Failed
        << "HTTP/1.0 407 Proxy Authentication Required" << asks;
    QTest::newRow("the proxy, then a wrong password")
        << true << true << QStringLiteral("wrong-Passw0rd") << false << DownloadOutcome::Failed
        << "HTTP/1.0 401 Unauthorized" << QString();
    // The proxy process is gone before a direct second download, which must still succeed.
    QTest::newRow("the proxy, then direct with the proxy gone")
        << true << false << QString() << true << DownloadOutcome::Finished << "HTTP/1.0 200 OK" << QString();
}

void tst_DownloadJob::proxyChangeAppliesToTheNextDownload()
{
    if (!TinyProxy::isInstalled()) {
        QSKIP("tinyproxy is not installed");
    }
    QFETCH(bool, firstThroughProxy);
    QFETCH(bool, secondThroughProxy);
    QFETCH(QString, secondPassword);
    QFETCH(bool, proxyGoneBetween);
    QFETCH(DownloadOutcome, secondOutcome);
    QFETCH(QString, secondResponseText);
    QFETCH(QString, message);

    // Held by pointer so the proxy can be stopped between the two downloads.
    auto tinyproxy = std::make_unique<TinyProxy>(proxyUser, proxyPassword);
    QVERIFY2(tinyproxy->start(), qPrintable(tinyproxy->error()));
    // The port is kept before the proxy may be destroyed, for the expected message.
    const quint16 proxyPort = tinyproxy->port();
    // Keep-alive lets the first download's connection stay open into the second.
    m_server->setKeepAlive(true);
    m_server->setAnswer("/radar.jpg", TestHttpServer::ok(TestHttpServer::pictureBody("radar")));
    DownloadRequest request = requestFor(m_server->url(QStringLiteral("/radar.jpg")));
    request.proxyServer = QStringLiteral("127.0.0.1");
    request.proxyPort = proxyPort;
    request.useProxy = firstThroughProxy;
    request.proxyUser = proxyUser;
    request.proxyPassword = proxyPassword;
    ThreadDownloader downloader(*m_logs);

    download(downloader, request);
    QCOMPARE(downloader.outcome(), DownloadOutcome::Finished);
    QCOMPARE(m_server->requests().size(), 1);
    QVERIFY(m_logs->errorLines().isEmpty());
    if (proxyGoneBetween) {
        tinyproxy.reset();
    }
    request.useProxy = secondThroughProxy;
    // A user name is sent only with a password, so rows without a password send no credentials.
    request.proxyUser = secondPassword.isEmpty() ? QString() : proxyUser;
    request.proxyPassword = secondPassword;
    download(downloader, request);

    QCOMPARE(downloader.outcome(), secondOutcome);
    QCOMPARE(downloader.result().resultText, secondResponseText);
    // A failed second download never reaches the server, leaving the first request alone.
    QCOMPARE(m_server->requests().size(), secondOutcome == DownloadOutcome::Finished ? 2 : 1);
    if (secondOutcome == DownloadOutcome::Failed) {
        QCOMPARE(m_logs->errorLines().size(), 1);
        QCOMPARE(messageBetween(m_logs->errorLines().first(), requestFailureEnding(secondResponseText)),
                 QString(message).replace(QStringLiteral("%1"), QString::number(proxyPort)));
    } else {
        QVERIFY(m_logs->errorLines().isEmpty());
    }
}

// A core application gives the event loop that QTRY and queued log messages need.
QTEST_GUILESS_MAIN(tst_DownloadJob)
#include "tst_DownloadJob.moc"
