/*
 * Serves scripted HTTP answers to a test's requests. acceptConnections tracks each socket in
 * m_connections. readRequest collects its bytes, cuts complete requests at the blank line, records
 * them and passes nextAnswer's choice to answer. The answering flag holds back further requests
 * while an answer stalls, drops or streams, and the idle flag marks a kept-alive connection
 * waiting for its next request.
 */
#include "support/TestHttpServer.h"

#include <algorithm>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// keepSending keeps at most four such chunks, 256 KiB, queued in a socket.
constexpr qint64 endlessChunkBytes = 64 * 1024;

QByteArray endlessChunk()
{
    // Built once; each return shares the same bytes.
    static const QByteArray chunk(endlessChunkBytes, 'x');
    return chunk;
}

QByteArray pathOf(const QByteArray& target)
{
    // A proxy may pass the absolute form "http://host:port/path" on.
    if (target.startsWith("http://")) {
        const qsizetype slash = target.indexOf('/', 7);
        return slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    return target;
}

bool asksToKeepAlive(const TestHttpServer::Request& request)
{
    // Lower-cased so "Keep-Alive" also matches. A missing header keeps HTTP/1.1 alive and closes
    // HTTP/1.0.
    const QByteArray connection = request.header("Connection").toLower();
    if (request.requestLine.endsWith("HTTP/1.1")) {
        return connection != "close";
    }
    return connection == "keep-alive";
}

bool hasHeader(const TestHttpServer::Answer& answer, const QByteArray& name)
{
    // Case-insensitive, so an answer's own "content-length" stops the server adding another.
    return std::any_of(answer.headers.cbegin(), answer.headers.cend(), [&name](const auto& header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

QByteArray TestHttpServer::Request::header(const QByteArray& name) const
{
    for (const Header& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            return header.second;
        }
    }
    return QByteArray();
}

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &TestHttpServer::acceptConnections);
    // Port 0 lets the system pick a free port; a failed listen shows only through isListening().
    m_server->listen(QHostAddress::LocalHost, 0);
}

TestHttpServer::~TestHttpServer()
{
    // Cutting the socket's signals to this server first keeps abort() from running the
    // disconnected handler that edits m_connections.
    for (QTcpSocket* socket : m_connections.keys()) {
        socket->disconnect(this);
        socket->abort();
    }
}

bool TestHttpServer::isListening() const
{
    return m_server->isListening();
}

quint16 TestHttpServer::port() const
{
    return m_server->serverPort();
}

QString TestHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void TestHttpServer::setAnswers(const QByteArray& path, const QList<Answer>& answers)
{
    // Replaces the path's earlier list, along with how far it had been used.
    m_answers.insert(path, answers);
}

void TestHttpServer::setAnswer(const QByteArray& path, const Answer& answer)
{
    setAnswers(path, {answer});
}

void TestHttpServer::setKeepAlive(bool keepAlive)
{
    m_keepAlive = keepAlive;
}

void TestHttpServer::closeIdleConnections()
{
    for (auto connection = m_connections.cbegin(); connection != m_connections.cend(); ++connection) {
        if (connection->idle) {
            connection.key()->disconnectFromHost();
        }
    }
}

TestHttpServer::Answer TestHttpServer::ok(const QByteArray& body, const QByteArray& statusLine)
{
    Answer answer;
    answer.statusLine = statusLine;
    answer.body = body;
    answer.headers = {{"Content-Type", "application/octet-stream"}};
    return answer;
}

QByteArray TestHttpServer::pictureBody(const QByteArray& text)
{
    return "\xff\xd8\xff\xe0" + text;
}

TestHttpServer::Answer TestHttpServer::redirect(const QByteArray& statusLine, const QByteArray& location)
{
    Answer answer;
    answer.statusLine = statusLine;
    answer.headers = {{"Location", location}};
    answer.body = "moved";
    return answer;
}

TestHttpServer::Answer TestHttpServer::withBehaviour(Behaviour behaviour)
{
    Answer answer;
    answer.behaviour = behaviour;
    return answer;
}

TestHttpServer::Answer TestHttpServer::trickle(int bytesPerSecond)
{
    Answer answer = ok(QByteArray());
    answer.behaviour = Behaviour::Trickle;
    answer.bytesPerSecond = bytesPerSecond;
    return answer;
}

QList<QByteArray> TestHttpServer::requestedPaths() const
{
    QList<QByteArray> paths;
    for (const Request& request : m_requests) {
        paths.append(request.path);
    }
    return paths;
}

void TestHttpServer::acceptConnections()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Never decremented, unlike m_connections, which loses each socket on disconnection.
        ++m_connectionCount;
        m_connections.insert(socket, Connection());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            // Deleted later because this runs inside the socket's own signal.
            socket->deleteLater();
        });
    }
}

TestHttpServer::Answer TestHttpServer::nextAnswer(const QByteArray& path)
{
    auto found = m_answers.find(path);
    if (found == m_answers.end() || found->isEmpty()) {
        return ok("not here", "HTTP/1.0 404 Not Found");
    }
    // Answers are used up while more than one remain, so [A, B] gives A, B, B, B and so on.
    return found->size() > 1 ? found->takeFirst() : found->first();
}

void TestHttpServer::readRequest(QTcpSocket* socket)
{
    auto connection = m_connections.find(socket);
    if (connection == m_connections.end()) {
        return;
    }
    // Appended, since one request may arrive over several reads.
    connection->received += socket->readAll();
    while (!connection->answering) {
        // Request bodies are never read; bytes after the blank line become the start of the next
        // request.
        const qsizetype end = connection->received.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        // Split on LF, and each line is trimmed to drop its CR.
        const QList<QByteArray> lines = connection->received.left(end).split('\n');
        connection->received.remove(0, end + 4);
        Request request;
        request.requestLine = lines.first().trimmed();
        const QList<QByteArray> parts = request.requestLine.split(' ');
        request.method = parts.value(0);
        request.path = pathOf(parts.value(1));
        for (qsizetype index = 1; index < lines.size(); ++index) {
            const QByteArray line = lines.at(index).trimmed();
            const qsizetype colon = line.indexOf(':');
            // Lines without a name before the colon are skipped.
            if (colon > 0) {
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
        }
        m_requests.append(request);
        connection->idle = false;
        // Set before answering. Only a kept-alive answer clears it below, so bytes after a stall,
        // drop or stream just pile up in received.
        connection->answering = true;
        const bool keptAlive =
            answer(socket, nextAnswer(request.path), m_keepAlive && asksToKeepAlive(request));
        // A dropped connection is gone from the table already.
        connection = m_connections.find(socket);
        // A closed, stalled or streaming connection returns here with answering still set.
        if (connection == m_connections.end() || !keptAlive) {
            return;
        }
        // The loop then answers any request already waiting in received.
        connection->answering = false;
        connection->idle = true;
    }
}

bool TestHttpServer::answer(QTcpSocket* socket, const Answer& answer, bool keepAlive)
{
    switch (answer.behaviour) {
    case Behaviour::Stall:
        // Writes nothing and leaves the socket open until the client gives up.
        return false;
    case Behaviour::Drop:
        socket->abort();
        return false;
    case Behaviour::Answer:
    case Behaviour::Endless:
    case Behaviour::Trickle:
        break;
    }
    // Streaming answers have no known length, so they are never kept alive.
    keepAlive = keepAlive && answer.behaviour == Behaviour::Answer;
    QByteArray head = answer.statusLine + "\r\n";
    for (const Header& header : answer.headers) {
        head += header.first + ": " + header.second + "\r\n";
    }
    if (keepAlive) {
        if (!hasHeader(answer, "Content-Length")) {
            // Derived from the body, so "moved" gives "Content-Length: 5".
            head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        }
        head += "Connection: keep-alive\r\n";
    }
    head += "\r\n";
    socket->write(head);
    if (answer.behaviour == Behaviour::Endless) {
        // Each batch of written bytes triggers a refill, so the body goes on until the socket
        // closes.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { keepSending(socket); });
        keepSending(socket);
        return false;
    }
    if (answer.behaviour == Behaviour::Trickle) {
        keepTrickling(socket, answer.bytesPerSecond);
        return false;
    }
    socket->write(answer.body);
    if (!keepAlive) {
        // The connection closes once the queued bytes have been written.
        socket->disconnectFromHost();
    }
    return keepAlive;
}

void TestHttpServer::keepSending(QTcpSocket* socket)
{
    // Only a few chunks wait in the socket at any time, so the server's memory stays small.
    while (socket->state() == QAbstractSocket::ConnectedState &&
           socket->bytesToWrite() < 4 * endlessChunkBytes) {
        socket->write(endlessChunk());
        m_endlessBytesSent += endlessChunkBytes;
    }
}

void TestHttpServer::keepTrickling(QTcpSocket* socket, int bytesPerSecond)
{
    // Ten sends a second, or one byte at a time where the rate is lower than that.
    const int sendsPerSecond = std::clamp(bytesPerSecond, 1, 10);
    const QByteArray piece(std::max(1, bytesPerSecond / sendsPerSecond), 't');
    // Parented to the socket so the timer ends with it.
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [socket, piece] {
        // The timer keeps firing after disconnection until the socket is deleted, hence the state
        // check.
        if (socket->state() == QAbstractSocket::ConnectedState) {
            socket->write(piece);
        }
    });
    timer->start(1000 / sendsPerSecond);
}
