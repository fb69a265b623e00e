/*
 * Works on the current user's Run registry value through QSettings. The constructor saves and
 * clears the value, and the destructor restores the saved one or removes the value. The other
 * methods read, check and remove the value, opening a fresh QSettings for each access.
 */
#include "support/SystemLoginStart.h"

#include "platform/windows/RunKeyAutostart.h"

#include <QSettings>
#include <QVariant>

namespace {

const QString RunKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString ValueName = QStringLiteral("Tavelin");

} // namespace

struct SystemLoginStart::System
{
    // Read before the constructor removes the value; an invalid QVariant means there was none to
    // restore.
    QVariant savedValue = QSettings(RunKey, QSettings::NativeFormat).value(ValueName);
    RunKeyAutostart autostart;
};

SystemLoginStart::SystemLoginStart() : m_system(std::make_unique<System>())
{
    QSettings(RunKey, QSettings::NativeFormat).remove(ValueName);
}

SystemLoginStart::~SystemLoginStart()
{
    QSettings runKey(RunKey, QSettings::NativeFormat);
    if (m_system->savedValue.isValid()) {
        runKey.setValue(ValueName, m_system->savedValue);
    } else {
        runKey.remove(ValueName);
    }
}

Autostart& SystemLoginStart::autostart()
{
    return m_system->autostart;
}

bool SystemLoginStart::entryExists() const
{
    return QSettings(RunKey, QSettings::NativeFormat).contains(ValueName);
}

QString SystemLoginStart::command() const
{
    return QSettings(RunKey, QSettings::NativeFormat).value(ValueName).toString();
}

// Windows has no checker for Run values; the command line is what it runs.
bool SystemLoginStart::entryIsValid() const
{
    return entryExists();
}

bool SystemLoginStart::removeByHand()
{
    QSettings runKey(RunKey, QSettings::NativeFormat);
    runKey.remove(ValueName);
    // sync() writes the removal out, so status() reports whether it succeeded.
    runKey.sync();
    return runKey.status() == QSettings::NoError;
}
