#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A scriptable HTTP server on 127.0.0.1 (a free port) for tests. It lives on the thread that
// creates it and answers only while that thread processes events (QTRY_* does). Each path gets its
// answers in turn, the last one repeating; a path without answers gets "HTTP/1.0 404 Not Found".
// It closes each connection after its answer unless told to keep connections alive.
class TestHttpServer : public QObject
{
    Q_OBJECT
public:
    enum class Behaviour
    {
        Answer,  // the status line, headers and body, then the connection is closed (or kept alive)
        Stall,   // reads the request and never answers
        Drop,    // reads the request and drops the connection without a byte
        Endless, // the status line and headers, then a body that never ends
        Trickle, // the status line and headers, then a body that never ends, at a slow fixed rate
    };

    using Header = QPair<QByteArray, QByteArray>;

    struct Answer
    {
        QByteArray statusLine = "HTTP/1.0 200 OK";
        QList<Header> headers;
        QByteArray body;
        Behaviour behaviour = Behaviour::Answer;
        // For a trickle: body bytes per second.
        int bytesPerSecond = 0;
    };

    struct Request
    {
        QByteArray method;
        QByteArray requestLine; // without the line end, e.g. "GET /pic.jpg HTTP/1.0"
        QByteArray path;        // with the query; an absolute target is cut to its path
        QList<Header> headers;

        // The value of the first header of that name (any case), or a null array.
        QByteArray header(const QByteArray& name) const;
    };

    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:<port>" + path.
    QString url(const QString& path) const;

    void setAnswers(const QByteArray& path, const QList<Answer>& answers);
    // Where a request asks for it (HTTP/1.0 with "Connection: keep-alive", or HTTP/1.1 without
    // "Connection: close"), an answer then carries its Content-Length and "Connection: keep-alive" and
    // the connection waits for the next request.
    void setKeepAlive(bool keepAlive);
    // Closes every connection kept alive that waits for its next request, as a server does whose
    // keep-alive time is over.
    void closeIdleConnections();
    void setAnswer(const QByteArray& path, const Answer& answer);

    static Answer ok(const QByteArray& body, const QByteArray& statusLine = "HTTP/1.0 200 OK");
    // The bytes that open a JPEG, then the text: a body that passes for a picture wherever its bytes
    // are carried and not shown.
    static QByteArray pictureBody(const QByteArray& text);
    static Answer redirect(const QByteArray& statusLine, const QByteArray& location);
    static Answer withBehaviour(Behaviour behaviour);
    static Answer trickle(int bytesPerSecond);

    QList<Request> requests() const { return m_requests; }
    QList<QByteArray> requestedPaths() const;
    // Connections accepted so far.
    int connectionCount() const { return m_connectionCount; }
    // Connections not yet closed.
    int openConnectionCount() const { return static_cast<int>(m_connections.size()); }
    // Body bytes that endless answers have handed to their sockets so far.
    qint64 endlessBytesSent() const { return m_endlessBytesSent; }

private:
    struct Connection
    {
        QByteArray received;
        // Its last answer kept it alive: it waits for the next request.
        bool idle = false;
        bool answering = false;
    };

    void acceptConnections();
    void readRequest(QTcpSocket* socket);
    // True where the connection stays open for another request.
    bool answer(QTcpSocket* socket, const Answer& answer, bool keepAlive);
    void keepSending(QTcpSocket* socket);
    void keepTrickling(QTcpSocket* socket, int bytesPerSecond);
    Answer nextAnswer(const QByteArray& path);

    QTcpServer* m_server;
    QHash<QTcpSocket*, Connection> m_connections;
    QHash<QByteArray, QList<Answer>> m_answers;
    QList<Request> m_requests;
    qint64 m_endlessBytesSent = 0;
    int m_connectionCount = 0;
    bool m_keepAlive = false;
};
