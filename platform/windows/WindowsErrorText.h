#pragma once

#include <QString>

// The system's own words for a Win32 error code, followed by the code ("Access is denied. (error 5)").
QString windowsErrorText(unsigned long errorCode);
