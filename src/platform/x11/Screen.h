#pragma once
// The X screen the window opens on, measured before the toolkit starts, on a connection of its
// own that is closed again at once.
#include <optional>
#include <string>

#include "platform/ScreenFacts.h"

namespace platform {

// Connects to the X display DISPLAY names and measures the monitor the window opens on (the
// primary one, or else the first; the whole X screen where RandR cannot tell) and the logical
// DPI of its resources. Nothing when the display refuses the connection, and always nothing
// where the program is built without xcb. Blocks while the server is silent; see
// AskWithinAnswerTime.
std::optional<ScreenFacts> MeasureXScreen();

// The value of Xft.dpi in the text of the X resources (RESOURCE_MANAGER); 0 when it is not there
// or is not a whole number from 1 to kMaxDpi.
int XftDpi(const std::string& resources);

}  // namespace platform
