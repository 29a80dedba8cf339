#pragma once
// The program's end, at once, from wherever it is asked for.
#include <functional>

namespace platform {

// Ends the program at once: no further events, nothing saved. Tests may take it over.
void EndProgram();
void SetEndProgramHandler(std::function<void()> handler);  // empty: the real end again

}  // namespace platform
