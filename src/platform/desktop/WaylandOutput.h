#pragma once
// Asking a Wayland compositor for the output the window opens on.
#include <string>

#include "platform/desktop/AnswerTime.h"

namespace platform {

// Connects to the compositor named `display` (WAYLAND_DISPLAY) and, where the Wayland client
// library is built in, measures its first output into `facts`, which the toolkit makes its
// primary screen. Without the library, only whether the compositor's socket takes a connection
// is told, and `facts` is left as it is.
Answer TryWayland(const std::string& display, ScreenFacts& facts);

}  // namespace platform
