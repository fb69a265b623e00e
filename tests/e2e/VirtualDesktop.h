#pragma once

#include <QProcess>
#include <QString>

// A second virtual desktop of the test's own, with a window manager and no tray host: a desktop where
// a program cannot go into the tray. It ends with the object.
class VirtualDesktop
{
public:
    VirtualDesktop();
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    // ":N", empty when the X server did not start.
    QString displayName() const { return m_displayName; }

private:
    static void end(QProcess& process);

    QProcess m_server;
    QProcess m_windowManager;
    QString m_displayName;
};
