/*
 * Moves from onto to, replacing an existing target; returns the system's error text on failure and
 * an empty string on success.
 */
#include "platform/FileReplacement.h"

#include "platform/windows/WindowsErrorText.h"

#include <QDir>
#include <windows.h>

QString replaceFileWith(const QString& from, const QString& to)
{
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return windowsErrorText(GetLastError());
    }
    return QString();
}
