#pragma once

// Whether the window system lets a program set its windows' opacity. Wayland has no way for a client
// to do so, and Qt's Wayland plug-in writes a warning on every try, so fades and transparency are
// left out there and the windows simply show.
bool windowOpacitySupported();
