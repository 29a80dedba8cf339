#pragma once
// Work that waits for the program's first frame: nothing a player sees at once, yet all of it
// would hold the window back if it came before.
#include <functional>

namespace platform {

// Runs `work` once on the user-interface thread, as soon as the first window of the program
// has drawn itself and that frame has gone out to the screen.
void AfterFirstFrame(std::function<void()> work);

}  // namespace platform
