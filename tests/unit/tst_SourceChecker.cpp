/*
 * Drives SourceChecker against a local TestHttpServer, sometimes through a started tinyproxy, and
 * checks the verdict, text and reason it reports for each entry. init builds a fresh server with a
 * fixed answer for each path, and cleanup destroys it, so request counts start at zero every time.
 * A Report connected to the checker's entryChecked and finished signals collects results by entry
 * index, together with their arrival order. Tests then poll report.ended with QTRY macros, which
 * spin the event loop so those signals can arrive.
 */
#include "cycle/SourceChecker.h"
#include "support/TestHttpServer.h"
#include "support/TinyProxy.h"

#include <QSignalSpy>
#include <QTest>

// Registering the verdict type lets it serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(SourceCheckResult::Verdict)

namespace {

const QString proxyUser = QStringLiteral("viewer");
const QString proxyPassword = QStringLiteral("s3cret-Passw0rd");
// The explicit length of 32 keeps the embedded zero byte and everything after it: the 31 written
// bytes plus the literal's terminating zero make the 32 bytes the "Works" row expects.
const QByteArray picture("\xff\xd8\xff\xe0 a small jpeg \0 with a zero", 32);

using Verdict = SourceCheckResult::Verdict;

// Starts a server only to learn a port number; the server is destroyed on return, which leaves a
// port where nothing listens for the closed-port rows.
quint16 closedPort()
{
    TestHttpServer gone;
    return gone.port();
}

// What the checker reported, gathered on the UI thread.
struct Report
{
    // Both connections use the checker as context object, so the lambdas run in the checker's
    // thread; order keeps the sequence in which entries were reported, while results keeps the
    // latest result for each index.
    explicit Report(SourceChecker& checker)
    {
        QObject::connect(&checker, &SourceChecker::entryChecked, &checker,
                         [this](int index, const SourceCheckResult& result) {
                             order.append(index);
                             results.insert(index, result);
                         });
        QObject::connect(&checker, &SourceChecker::finished, &checker, [this](bool wasCancelled) {
            ended = true;
            cancelled = wasCancelled;
        });
    }

    // A duplicate report for one index would appear twice here but only once in results.
    QList<int> order;
    QHash<int, SourceCheckResult> results;
    // Set by finished; cancelled copies the flag that finished passes.
    bool ended = false;
    bool cancelled = false;
};

} // namespace

class tst_SourceChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // init and cleanup run around every test function and every data row, so each one gets a
        // new server with an empty request log.
        m_server = std::make_unique<TestHttpServer>();
        QVERIFY(m_server->isListening());
        m_server->setAnswer("/pic.jpg", TestHttpServer::ok(picture));
        m_server->setAnswer("/page.html", TestHttpServer::ok("<html><body>Camera offline</body></html>"));
        m_server->setAnswer("/login.jpg", TestHttpServer::ok("<html><body>Please log in.</body></html>"));
        m_server->setAnswer("/gone.jpg", TestHttpServer::ok("no such picture", "HTTP/1.0 404 Not Found"));
        // The redirect carries an absolute address on the same server, so the Moved text shows the
        // server's own URL in front of /new.png.
        m_server->setAnswer(
            "/moved.jpg", TestHttpServer::redirect("HTTP/1.0 302 Found", m_server->url("/new.png").toUtf8()));
        m_server->setAnswer("/new.png", TestHttpServer::ok(picture));
        // Stall and trickle are two ways of running past the checker's time limit; both rows
        // expect Dead with a reason naming the 2-second limit.
        m_server->setAnswer("/stall.jpg", TestHttpServer::withBehaviour(TestHttpServer::Behaviour::Stall));
        m_server->setAnswer("/trickle.jpg", TestHttpServer::trickle(20));
    }
    void cleanup() { m_server.reset(); }

    // Each row's path is served by the test server; "closed" names a port where nothing listens.
    void eachEndpoint_data()
    {
        QTest::addColumn<bool>("throughProxy");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<QString>("text"); // "{server}" stands for the server's address
        // An empty whyPart always passes, since QString::contains returns true for an empty
        // string.
        QTest::addColumn<QString>("whyPart");
        for (const bool throughProxy : {false, true}) {
            const char* route = throughProxy ? "through tinyproxy" : "direct";
            QTest::addRow("200 picture, %s", route) << throughProxy << "/pic.jpg" << Verdict::Works
                                                    << QStringLiteral("Works: JPG, 32 bytes") << QString();
            // Both HTML bodies are 40 bytes long: 12 for the two opening tags, 14 for the text and
            // 14 for the two closing tags.
            QTest::addRow("200 HTML, %s", route)
                << throughProxy << "/page.html" << Verdict::NotAPicture
                << QStringLiteral("Not a picture: 40 bytes, the answer is application/octet-stream")
                << QString();
            QTest::addRow("200 HTML at a picture's address, %s", route)
                << throughProxy << "/login.jpg" << Verdict::NotAPicture
                << QStringLiteral("Not a picture: 40 bytes, the answer is application/octet-stream")
                << QString();
            QTest::addRow("404, %s", route)
                << throughProxy << "/gone.jpg" << Verdict::Dead
                << QStringLiteral("Dead: HTTP/1.0 404 Not Found") << QStringLiteral("404 Not Found");
            // The same 32 bytes are named JPG at /pic.jpg but PNG here, so the expected kind
            // follows the final address's extension rather than the content.
            QTest::addRow("302 to a picture, %s", route)
                << throughProxy << "/moved.jpg" << Verdict::Moved
                << QStringLiteral("Moved to {server}/new.png: PNG, 32 bytes") << QString();
            // tinyproxy answers for the server it cannot reach.
            QTest::addRow("closed port, %s", route)
                << throughProxy << "closed" << Verdict::Dead << QString()
                << (throughProxy ? QStringLiteral("HTTP/1.0 500") : QStringLiteral("onnect"));
            QTest::addRow("stall, %s", route) << throughProxy << "/stall.jpg" << Verdict::Dead << QString()
                                              << QStringLiteral("time limit of 2 seconds");
            QTest::addRow("trickle, %s", route) << throughProxy << "/trickle.jpg" << Verdict::Dead
                                                << QString() << QStringLiteral("time limit of 2 seconds");
        }
    }
    // Each row checks a single entry, waits up to 20 seconds for finished, and expects exactly one
    // result, at index 0.
    void eachEndpoint()
    {
        QFETCH(bool, throughProxy);
        QFETCH(QString, path);
        QFETCH(Verdict, verdict);
        QFETCH(QString, text);
        QFETCH(QString, whyPart);
        Settings settings;
        std::unique_ptr<TinyProxy> tinyproxy;
        // Proxy rows are skipped when tinyproxy is missing; otherwise the proxy is started with
        // the test credentials, and the settings point the checker at it on the loopback address.
        if (throughProxy) {
            if (!TinyProxy::isInstalled()) {
                QSKIP("tinyproxy is not installed");
            }
            tinyproxy = std::make_unique<TinyProxy>(proxyUser, proxyPassword);
            QVERIFY2(tinyproxy->start(), qPrintable(tinyproxy->error()));
            settings.useProxy = true;
            settings.proxyServer = QStringLiteral("127.0.0.1");
            settings.proxyPort = tinyproxy->port();
            settings.proxyUser = proxyUser;
            settings.proxyPassword = proxyPassword;
        }
        // The closed row asks a port with nothing listening, so the request fails when connecting,
        // or through tinyproxy with the proxy's own 500 answer.
        const QString address = path == QLatin1String("closed")
                                    ? QStringLiteral("http://127.0.0.1:%1/pic.jpg").arg(closedPort())
                                    : m_server->url(path);
        SourceChecker checker;
        checker.setTimeLimit(std::chrono::seconds(2));
        Report report(checker);

        // The entry pads its title and address with spaces around the tilde; the expected results
        // hold only if the checker trims them.
        checker.start({QStringLiteral("  Camera ~ ") + address + QStringLiteral(" ")}, settings);
        QTRY_VERIFY_WITH_TIMEOUT(report.ended, 20000);

        QVERIFY(!report.cancelled);
        QCOMPARE(report.order, QList<int>{0});
        const SourceCheckResult result = report.results.value(0);
        QCOMPARE(result.verdict, verdict);
        if (!text.isEmpty()) {
            // {server} becomes the server URL with an empty path, which gives the prefix that the
            // Moved text starts with.
            QCOMPARE(result.text(),
                     QString(text).replace(QLatin1String("{server}"), m_server->url(QString())));
        }
        QVERIFY2(result.why.contains(whyPart), qPrintable(result.why));
        // No request that reached the server may carry Proxy-Authorization, so the credentials end
        // at the proxy; direct rows are held to the same check.
        for (const TestHttpServer::Request& sent : m_server->requests()) {
            QVERIFY(sent.header("Proxy-Authorization").isNull());
        }
    }

    // Four entries that stall hold all the checks: the fifth, quick as it is, waits for one of them.
    void atMostFourAtATime()
    {
        SourceChecker checker;
        checker.setTimeLimit(std::chrono::seconds(2));
        Report report(checker);
        QStringList entries;
        for (int stall = 1; stall <= 4; ++stall) {
            entries.append(QStringLiteral("Stall %1 ~").arg(stall) + m_server->url("/stall.jpg"));
        }
        entries.append(QStringLiteral("Quick ~") + m_server->url("/pic.jpg"));

        checker.start(entries, Settings());
        // Four stalls reach the server while the quick fifth entry has not; the checker is still
        // running because each stall only ends at its 2-second limit.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 4, 10000);
        QVERIFY(checker.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(report.ended, 20000);

        QCOMPARE(report.order.size(), 5);
        // Index 4 must not be reported first: at least one stall has to finish before a slot frees
        // up for it, and it must still work.
        QVERIFY2(report.order.indexOf(4) > 0, qPrintable(QString::number(report.order.indexOf(4))));
        QCOMPARE(report.results.value(4).verdict, Verdict::Works);
        // Five requests in all shows that each entry was asked exactly once.
        QCOMPARE(m_server->requests().size(), 5);
    }

    void cancelEndsTheRunningRequests()
    {
        // Six stalls fill four slots and leave two waiting; no time limit is set, so none of them
        // ends on its own before the cancel.
        SourceChecker checker;
        Report report(checker);
        QStringList entries;
        for (int stall = 1; stall <= 6; ++stall) {
            entries.append(QStringLiteral("Stall %1 ~").arg(stall) + m_server->url("/stall.jpg"));
        }
        checker.start(entries, Settings());
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requests().size(), 4, 10000);

        checker.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(report.ended, 10000);

        // Cancelling reports finished(true) with no result for any entry, and the two waiting
        // stalls are never requested, so the count stays at 4.
        QVERIFY(report.cancelled);
        QVERIFY(report.results.isEmpty());
        QVERIFY(!checker.isRunning());
        QCOMPARE(m_server->requests().size(), 4);
        // A cancelled checker is no longer running, so a new start is accepted and its single
        // result reaches the same Report.
        QVERIFY_THROWS_NO_EXCEPTION(
            checker.start({QStringLiteral("Quick ~") + m_server->url("/pic.jpg")}, Settings()));
        QTRY_COMPARE_WITH_TIMEOUT(report.results.size(), 1, 10000);
    }

    // A start while a stall is still running throws std::logic_error rather than queueing the
    // second list.
    void secondStartWhileRunningIsRefused()
    {
        SourceChecker checker;
        checker.start({QStringLiteral("Stall ~") + m_server->url("/stall.jpg")}, Settings());
        QVERIFY_THROWS_EXCEPTION(
            std::logic_error,
            checker.start({QStringLiteral("Quick ~") + m_server->url("/pic.jpg")}, Settings()));
    }

private:
    std::unique_ptr<TestHttpServer> m_server;
};

QTEST_MAIN(tst_SourceChecker)
#include "tst_SourceChecker.moc"
