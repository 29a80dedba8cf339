#pragma once
// How the desktop recognises the running game: the name of its desktop entry (which a Wayland
// compositor takes as the window's application id, and a dock matches to the menu entry) and
// the icon its windows show. Set once, after the application object exists.
#include <functional>
#include <string>
#include <vector>

#include "platform/Picture.h"

namespace platform {

// The icon is one shaped picture at several sizes, transparent around its subject; the desktop
// picks the size that fits. `draw` makes it at one of `sizes` whenever a window needs it, so no
// copy of it is kept. The name holds at once; the windows get the icon as soon as the first of
// them has drawn itself.
void SetDesktopIdentity(const std::string& desktopFileName, std::vector<int> sizes,
                        std::function<ShapedPicture(int)> draw);

}  // namespace platform
