#pragma once
// The notch of open sky cut around a tank when its field is built. The tank erase keeps its
// flood fill inside the same box: nothing in it but sky, the tanks and what touches them, so
// the fill can never run into the ground.
#include "platform/Units.h"
#include "platform/controls/Control.h"
#include "platform/surface/Surface.h"

namespace battlefield {

// 5 pixels wider than the tank on each side, from 300 pixels above it down to one row below
// its bottom edge; the ground starts on the row after that. In the playfield's pixels.
inline platform::PixelRect NotchBox(const platform::Control& tank) {
    const long left = platform::RoundHalfEven(tank.Left());
    const long top = platform::RoundHalfEven(tank.Top());
    const long width = platform::RoundHalfEven(tank.Width());
    const long height = platform::RoundHalfEven(tank.Height());
    return platform::PixelRect{static_cast<int>(left - 5), static_cast<int>(top - 300),
                               static_cast<int>(left + width + 5),
                               static_cast<int>(top + height + 1)};
}

}  // namespace battlefield
