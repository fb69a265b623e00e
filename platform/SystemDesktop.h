#pragma once

#include "platform/DesktopService.h"

#include <memory>

// The desktop wallpaper service of the system the program runs on. Each platform implements this in
// its own folder (platform/linux/ here; an IActiveDesktop factory on Windows).
std::unique_ptr<DesktopServiceFactory> createSystemDesktopFactory();
