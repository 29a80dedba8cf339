#pragma once
// What the display tells about the screen the window opens on. Shared by the ways of asking each
// kind of display (platform/x11/Screen.h, wayland/Output.h) and by the window's scale.
#include <string>

namespace platform {

// Beyond any screen's logical DPI: a setting above it counts as not set.
constexpr int kMaxDpi = 96 * 64;

// What a display that answered tells about the screen the window opens on.
struct ScreenFacts {
    int width = 0;  // in the screen's own pixels
    int height = 0;
    std::string name;
    int logicalDpi = 0;  // 0 when not set; never above kMaxDpi
    int platformScale = 1;
};

}  // namespace platform
