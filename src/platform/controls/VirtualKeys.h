#pragma once
#include <cstdint>

namespace platform {

// The virtual-key codes by name, for the keys the game reads: the one place they are written.
constexpr std::int16_t kKeySpace = 32;
constexpr std::int16_t kKeyLeft = 37;
constexpr std::int16_t kKeyUp = 38;
constexpr std::int16_t kKeyRight = 39;
constexpr std::int16_t kKeyDown = 40;
constexpr std::int16_t kKeyF1 = 112;  // F2 to F24 follow on

// Maps a toolkit key to its virtual-key code; 0 for a key without one.
std::int16_t VirtualKeyCode(int qtKey);

}  // namespace platform
