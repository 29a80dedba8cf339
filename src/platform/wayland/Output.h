#pragma once
// Asking a Wayland compositor for the output the window opens on, before the toolkit starts: the
// one call of this room on a connection of its own, and the one built wherever the Wayland client
// library is found, the toolkit's private headers there or not.
#include <optional>
#include <string>

#include "platform/ScreenFacts.h"

namespace platform {

// Whether the Wayland client library is built in, so that AskCompositor measures the output.
bool OutputMeasured();

// Connects to the compositor named `display` (WAYLAND_DISPLAY). Where the client library is built
// in, measures its first output, which the toolkit makes its primary screen: its current mode in
// pixels, turned as the output is turned, its scale and its name (an output whose size is not
// told is left unmeasured, 0 x 0). Without the library, only whether the compositor's socket
// takes a connection is told, and `known` comes back as it is. Nothing when the compositor does
// not answer.
std::optional<ScreenFacts> AskCompositor(const std::string& display, const ScreenFacts& known);

}  // namespace platform
