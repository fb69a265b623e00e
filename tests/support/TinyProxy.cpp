/*
 * Runs a tinyproxy child process for tests. start() writes a configuration into the temporary
 * folder with a freshly probed local port and the given user and password, launches the executable
 * found on PATH, then polls that port until it connects or the process ends. The destructor stops
 * the process, first by asking and then by force. error() holds the reason for the last failed
 * start(), and port() stays zero until start() has picked one.
 */
#include "support/TinyProxy.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

QString executable()
{
    // Empty when no tinyproxy is on PATH; isInstalled() and start() both go by this one lookup.
    return QStandardPaths::findExecutable(QStringLiteral("tinyproxy"));
}

quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose an unused port; the probe closes on return, leaving the port
    // for the proxy. If listening fails, serverPort() gives 0.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool accepts(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // A 200 ms connect wait keeps each poll short; the socket closes when it leaves scope.
    return socket.waitForConnected(200);
}

} // namespace

TinyProxy::TinyProxy(const QString& user, const QString& password) : m_user(user), m_password(password) {}

TinyProxy::~TinyProxy()
{
    if (m_process.state() != QProcess::NotRunning) {
        // terminate() asks the process to end; kill() follows only if five seconds pass without an
        // exit.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

bool TinyProxy::isInstalled()
{
    return !executable().isEmpty();
}

bool TinyProxy::start()
{
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    m_port = freePort();
    const QString configuration = m_folder.filePath(QStringLiteral("tinyproxy.conf"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    // BasicAuth makes the proxy demand the credentials, and Listen and Allow keep it to loopback.
    // arg(m_user, m_password) fills %2 and %3 in one pass, so a % inside the user name is not read
    // as a placeholder.
    file.write(QStringLiteral("Port %1\n"
                              "Listen 127.0.0.1\n"
                              "Allow 127.0.0.1\n"
                              "BasicAuth %2 %3\n"
                              "DisableViaHeader Yes\n"
                              "Timeout 30\n"
                              "MaxClients 20\n"
                              "LogLevel Critical\n")
                   .arg(m_port)
                   .arg(m_user, m_password)
                   .toUtf8());
    file.close();

    // Standard error goes straight to the test's output, while standard output stays buffered so
    // the early-exit message below can quote it.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(executable(), {QStringLiteral("-d"), QStringLiteral("-c"), configuration});
    if (!m_process.waitForStarted(5000)) {
        m_error = m_process.errorString();
        return false;
    }
    // Ten seconds in all. Each pass first checks for an early exit, then tries to connect, then
    // waits 50 ms while events are processed.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning) {
            m_error =
                QStringLiteral("tinyproxy ended: ") + QString::fromUtf8(m_process.readAllStandardOutput());
            return false;
        }
        if (accepts(m_port)) {
            return true;
        }
        QTest::qWait(50);
    }
    m_error = QStringLiteral("tinyproxy did not accept connections on port %1").arg(m_port);
    return false;
}
