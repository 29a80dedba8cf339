#pragma once
// How long a display is given to tell about the screen the window opens on.
#include <functional>
#include <optional>

#include "platform/ScreenFacts.h"

namespace platform {

enum class Answer { Opened, Refused, Silent };

// Runs `ask`, which connects to a display and measures it, on a thread of its own and gives it
// up after a few seconds: a server that has stopped answering leaves a connection waiting for
// ever (the thread is left behind then; the program ends right after). `ask` returns nothing
// when the display refused the connection. `facts` is set only when the display opened.
Answer AskWithinAnswerTime(std::function<std::optional<ScreenFacts>()> ask, ScreenFacts& facts);

}  // namespace platform
