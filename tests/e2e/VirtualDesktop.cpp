#include "e2e/VirtualDesktop.h"

#include <QProcessEnvironment>
#include <signal.h>

VirtualDesktop::VirtualDesktop(QSize screen)
{
    // Xvfb picks a free display number itself and writes it to standard output.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_server.waitForStarted()) {
        return;
    }
    while (!m_server.canReadLine() && m_server.waitForReadyRead(30000)) {
    }
    const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
    if (number.isEmpty()) {
        return;
    }
    m_displayName = QLatin1Char(':') + number;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_displayName);
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.start(QStringLiteral("openbox"), QStringList());
    m_windowManager.waitForStarted();
}

bool VirtualDesktop::startTrayHost()
{
    m_trayHost.setProcessEnvironment(m_windowManager.processEnvironment());
    m_trayHost.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                      QStringLiteral("--height"), QStringLiteral("24"), QStringLiteral("--SetDockType"),
                      QStringLiteral("true"), QStringLiteral("--transparent"), QStringLiteral("false")});
    return m_trayHost.waitForStarted();
}

void VirtualDesktop::pauseWindowManager()
{
    if (m_windowManager.state() == QProcess::Running) {
        ::kill(static_cast<pid_t>(m_windowManager.processId()), SIGSTOP);
    }
}

void VirtualDesktop::resumeWindowManager()
{
    if (m_windowManager.state() == QProcess::Running) {
        ::kill(static_cast<pid_t>(m_windowManager.processId()), SIGCONT);
    }
}

VirtualDesktop::~VirtualDesktop()
{
    end(m_trayHost);
    resumeWindowManager();
    end(m_windowManager);
    end(m_server);
}

void VirtualDesktop::end(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}
