/*
 * Writes, reads and removes the Tavelin value under the current user's Run key through QSettings'
 * native registry format, judging each change by its status after sync.
 */
#include "platform/windows/RunKeyAutostart.h"

#include <QDir>
#include <QSettings>

namespace {

const QString RunKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString ValueName = QStringLiteral("Tavelin");

// Windows splits the command line at blanks outside quotes; a path in quotes cannot hold one.
QString commandLine(const QString& programPath)
{
    // C:/Apps/t.exe becomes "C:\Apps\t.exe" --minimized.
    return QLatin1Char('"') + QDir::toNativeSeparators(programPath) + QStringLiteral("\" --minimized");
}

Autostart::Result finish(QSettings& runKey, const QString& failure)
{
    // The status after sync tells whether the registry took the change.
    runKey.sync();
    if (runKey.status() != QSettings::NoError) {
        return {failure + RunKey};
    }
    return {};
}

} // namespace

bool RunKeyAutostart::isEnabled() const
{
    const QSettings runKey(RunKey, QSettings::NativeFormat);
    // A missing value reads as empty, so any non-empty command counts as enabled.
    return !runKey.value(ValueName).toString().isEmpty();
}

Autostart::Result RunKeyAutostart::enable(const QString& programPath, const QString&)
{
    QSettings runKey(RunKey, QSettings::NativeFormat);
    runKey.setValue(ValueName, commandLine(programPath));
    return finish(runKey, QStringLiteral("Unable to write the login start value to "));
}

Autostart::Result RunKeyAutostart::disable()
{
    QSettings runKey(RunKey, QSettings::NativeFormat);
    runKey.remove(ValueName);
    return finish(runKey, QStringLiteral("Unable to remove the login start value from "));
}
