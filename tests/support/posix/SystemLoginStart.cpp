/*
 * Points XDG_CONFIG_HOME at a temporary folder for the object's lifetime and restores the saved
 * value afterwards. The held XdgAutostart is used while the variable is set. The other methods
 * work on the file at XdgAutostart::entryPath(): they check that it exists, read its Exec command,
 * run the desktop-file validator on it, and remove it.
 */
#include "support/SystemLoginStart.h"

#include "platform/linux/XdgAutostart.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

struct SystemLoginStart::System
{
    QTemporaryDir configHome;
    // Captured when System is built, before the constructor body changes the variable.
    QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    XdgAutostart autostart;
};

SystemLoginStart::SystemLoginStart() : m_system(std::make_unique<System>())
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_system->configHome.path()));
}

SystemLoginStart::~SystemLoginStart()
{
    qputenv("XDG_CONFIG_HOME", m_system->savedConfigHome);
}

Autostart& SystemLoginStart::autostart()
{
    return m_system->autostart;
}

bool SystemLoginStart::entryExists() const
{
    return QFile::exists(XdgAutostart::entryPath());
}

QString SystemLoginStart::command() const
{
    QFile entry(XdgAutostart::entryPath());
    if (!entry.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("Exec="))) {
            // 5 skips "Exec="; only the first matching line counts, and an entry with no such line
            // gives an empty string.
            return line.mid(5);
        }
    }
    return QString();
}

bool SystemLoginStart::entryIsValid() const
{
    QProcess validator;
    validator.setProcessChannelMode(QProcess::ForwardedChannels);
    validator.start(QStringLiteral("desktop-file-validate"), {XdgAutostart::entryPath()});
    // False if the validator cannot be started, runs past 30 seconds, crashes, or exits with a
    // nonzero code.
    return validator.waitForFinished(30000) && validator.exitStatus() == QProcess::NormalExit &&
           validator.exitCode() == 0;
}

bool SystemLoginStart::removeByHand()
{
    return QFile::remove(XdgAutostart::entryPath());
}
