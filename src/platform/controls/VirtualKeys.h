#pragma once
#include <cstdint>

namespace platform {

// Maps a toolkit key to its virtual-key code; 0 for a key without one.
std::int16_t VirtualKeyCode(int qtKey);

}  // namespace platform
