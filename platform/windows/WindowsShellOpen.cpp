#include "platform/windows/WindowsShellOpen.h"

#include <QDir>
#include <QMimeDatabase>

// windows.h first: the other Windows headers build on its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>
// clang-format on

bool WindowsShellOpen::open(const QString& target)
{
    const QString file = target.contains(QLatin1String("://")) ? target : QDir::toNativeSeparators(target);
    // ShellExecuteW answers with a number above 32 when it started something.
    const auto started = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, L"open", reinterpret_cast<const wchar_t*>(file.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
    return started > 32;
}

bool WindowsShellOpen::hasApplicationFor(const QString& mimeType)
{
    const QString suffix = QMimeDatabase().mimeTypeForName(mimeType).preferredSuffix();
    if (suffix.isEmpty()) {
        return false;
    }
    const QString extension = QLatin1Char('.') + suffix;
    DWORD length = 0;
    const HRESULT found =
        AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE,
                          reinterpret_cast<const wchar_t*>(extension.utf16()), L"open", nullptr, &length);
    return (found == S_OK || found == S_FALSE) && length > 0;
}
