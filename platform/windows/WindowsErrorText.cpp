/*
 * Puts a Win32 error code into the system's words followed by the number.
 */
#include "platform/windows/WindowsErrorText.h"

#include <windows.h>

QString windowsErrorText(unsigned long errorCode)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, errorCode, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString words;
    if (length > 0 && text != nullptr) {
        // The message is trimmed of its trailing line break; when the system has no text for the
        // code, only "(error N)" remains.
        words = QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed() + QLatin1Char(' ');
    }
    LocalFree(text);
    return words + QStringLiteral("(error %1)").arg(errorCode);
}
