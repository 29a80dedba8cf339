#pragma once
// The notch of open sky cut around a tank when its field is built. The tank erase keeps its
// flood fill inside the same box: nothing in it but sky, the tanks and what touches them, so
// the fill can never run into the ground.
#include "platform/Units.h"
#include "platform/controls/Control.h"
#include "platform/surface/Surface.h"

namespace battlefield {

// The notch reaches this far beside the tank on each side, this far above its top and this far
// below its bottom edge; the ground starts on the row after that. In the playfield's pixels.
constexpr long kNotchBeside = 5;
constexpr long kNotchAbove = 300;
constexpr long kNotchBelow = 1;

inline platform::PixelRect NotchBox(const platform::Control& tank) {
    const long left = platform::RoundHalfEven(tank.Left());
    const long top = platform::RoundHalfEven(tank.Top());
    const long width = platform::RoundHalfEven(tank.Width());
    const long height = platform::RoundHalfEven(tank.Height());
    return platform::PixelRect{static_cast<int>(left - kNotchBeside),
                               static_cast<int>(top - kNotchAbove),
                               static_cast<int>(left + width + kNotchBeside),
                               static_cast<int>(top + height + kNotchBelow)};
}

}  // namespace battlefield
