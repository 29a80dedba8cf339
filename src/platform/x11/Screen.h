#pragma once
// The X screen the window opens on, measured before the toolkit starts, on a connection of its
// own that is closed again at once.
#include <cstdlib>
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
// or is not a whole number from 1 to kMaxDpi. Plain text work, here in the header so that it is
// built, and tested, where the rest of the room is not (without xcb).
inline int XftDpi(const std::string& resources) {
    // The toolkit reads exactly this key, tab and all (xrdb writes it so), and a whole number.
    static const std::string kKey = "Xft.dpi:\t";
    std::size_t line = 0;
    while (line < resources.size()) {
        std::size_t end = resources.find('\n', line);
        if (end == std::string::npos) end = resources.size();
        if (resources.compare(line, kKey.size(), kKey) == 0) {
            const std::string value =
                resources.substr(line + kKey.size(), end - line - kKey.size());
            char* rest = nullptr;
            const long dpi = std::strtol(value.c_str(), &rest, 10);
            return rest != value.c_str() && *rest == '\0' && dpi > 0 && dpi <= kMaxDpi
                       ? static_cast<int>(dpi)
                       : 0;
        }
        line = end + 1;
    }
    return 0;
}

}  // namespace platform
