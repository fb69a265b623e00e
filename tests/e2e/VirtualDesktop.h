#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

// A second virtual desktop of the test's own, with a window manager and no tray host until the test
// starts one: a desktop where a program cannot go into the tray. It ends with the object.
class VirtualDesktop
{
public:
    explicit VirtualDesktop(QSize screen = QSize(1024, 768));
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    // ":N", empty when the X server did not start.
    QString displayName() const { return m_displayName; }

    // Starts a tray host (trayer) on this desktop, as a panel that comes up late would.
    bool startTrayHost();
    // Stops the window manager and lets it go on, as a window manager that is slow to frame a new
    // window (a busy or a compositing one) behaves: windows mapped meanwhile wait for it. False when
    // it could not be stopped at a moment where the X server still serves the other programs.
    bool pauseWindowManager();
    void resumeWindowManager();

private:
    static void end(QProcess& process);
    bool windowManagerHasStopped(int limitMilliseconds) const;
    bool serverAnswersWhileStopped();

    QProcess m_server;
    QProcess m_windowManager;
    QProcess m_trayHost;
    QString m_displayName;
};
