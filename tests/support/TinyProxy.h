#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real tinyproxy on 127.0.0.1 that asks for basic authentication, for tests. Started in the
// foreground with its configuration in a temporary folder; ended (by its own process) when this
// object goes.
class TinyProxy
{
public:
    TinyProxy(const QString& user, const QString& password);
    ~TinyProxy();
    TinyProxy(const TinyProxy&) = delete;
    TinyProxy& operator=(const TinyProxy&) = delete;

    static bool isInstalled();

    // Starts the proxy and waits until it accepts connections. On failure, error() says why.
    bool start();
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }

private:
    QString m_user;
    QString m_password;
    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
