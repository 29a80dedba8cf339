#pragma once
#include <cstdint>

namespace platform {

// A 24-bit colour as the toolkit stores it: red in the low byte, then green, then blue.
using Colour = std::int32_t;

constexpr Colour RGB(int r, int g, int b) {
    return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Colour c) {
    return c & 0xFF;
}
constexpr int GreenOf(Colour c) {
    return (c >> 8) & 0xFF;
}
constexpr int BlueOf(Colour c) {
    return (c >> 16) & 0xFF;
}

// What Point returns for a place outside the image: equal to no colour.
constexpr Colour kNoColour = -1;

}  // namespace platform
