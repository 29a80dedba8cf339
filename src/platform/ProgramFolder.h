#pragma once
// Where the program lies, for the cues that lie beside it.
#include <string>

namespace platform {

// The folder the program lies in, without a trailing separator.
std::string ProgramFolder();

}  // namespace platform
