#pragma once
// What the display tells about the screen the window opens on, and how long it is given to tell.
// Shared by the ways of asking each kind of display (platform/x11/Screen.h, WaylandOutput.h).
#include <functional>
#include <optional>
#include <string>

namespace platform {

// What a display that answered tells about the screen the window opens on.
struct ScreenFacts {
    int width = 0;  // in the screen's own pixels
    int height = 0;
    std::string name;
    int logicalDpi = 0;
    int platformScale = 1;
};

enum class Answer { Opened, Refused, Silent };

// Runs `ask`, which connects to a display and measures it, on a thread of its own and gives it
// up after a few seconds: a server that has stopped answering leaves a connection waiting for
// ever (the thread is left behind then; the program ends right after). `ask` returns nothing
// when the display refused the connection. `facts` is set only when the display opened.
Answer AskWithinAnswerTime(std::function<std::optional<ScreenFacts>()> ask, ScreenFacts& facts);

}  // namespace platform
