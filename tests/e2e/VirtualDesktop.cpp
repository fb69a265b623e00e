#include "e2e/VirtualDesktop.h"

#include <chrono>
#include <future>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <signal.h>
#include <X11/Xlib.h>

namespace {

// Opens a connection of its own and makes one round trip: only a server that serves clients other
// than a grabbing one answers.
bool roundTrip(const QByteArray& displayName)
{
    Display* display = XOpenDisplay(displayName.constData());
    if (display == nullptr) {
        return false;
    }
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

} // namespace

VirtualDesktop::VirtualDesktop(QSize screen)
{
    // Xvfb picks a free display number itself and writes it to standard output once it takes clients.
    // -noreset: a server that resets as its last client leaves drops a client connecting at that moment.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                    QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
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

bool VirtualDesktop::pauseWindowManager()
{
    if (m_windowManager.state() != QProcess::Running) {
        return false;
    }
    // A window manager stopped while it holds a server grab (openbox grabs while it manages a window)
    // would freeze every client of the display, the test's own connections included, until the test's
    // time runs out. Such a moment is let go by and the pause tried again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        ::kill(static_cast<pid_t>(m_windowManager.processId()), SIGSTOP);
        if (windowManagerHasStopped(10000) && serverAnswersWhileStopped()) {
            return true;
        }
        resumeWindowManager();
    }
    return false;
}

bool VirtualDesktop::windowManagerHasStopped(int limitMilliseconds) const
{
    const QString statPath = QStringLiteral("/proc/%1/stat").arg(m_windowManager.processId());
    const QDeadlineTimer deadline(limitMilliseconds);
    do {
        QFile stat(statPath);
        if (stat.open(QIODevice::ReadOnly)) {
            // The state follows the command name, which is in parentheses and may hold blanks.
            const QByteArray fields = stat.readAll();
            const qsizetype state = fields.lastIndexOf(')') + 2;
            if (state > 1 && state < fields.size() && fields.at(state) == 'T') {
                return true;
            }
        }
        QThread::msleep(10);
    } while (!deadline.hasExpired());
    return false;
}

bool VirtualDesktop::serverAnswersWhileStopped()
{
    std::future<bool> answer = std::async(std::launch::async, roundTrip, m_displayName.toLocal8Bit());
    if (answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        return answer.get();
    }
    // Held by the window manager's grab: once it goes on, the grab ends and the round trip with it.
    resumeWindowManager();
    answer.wait();
    return false;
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
