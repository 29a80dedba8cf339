#pragma once
#include <cmath>
#include <cstdint>

namespace platform {

// Twips are the layout unit; the surfaces and the controls count 15 to a logical pixel.
constexpr double kTwipsPerPixel = 15.0;

enum class Scale : std::int16_t { Twips = 1, Pixels = 3 };

// Rounding to the nearest whole number with halves going to the even neighbour, the way the
// toolkit converts numbers to integers.
inline long RoundHalfEven(double v) {
    return std::lrint(v);
}

// The screen's twips per pixel. The window is laid out in logical pixels, 15 twips each; on a
// HiDPI screen the toolkit scales whole logical pixels, so the ratio stays 15.
double TwipsPerPixelX();
double TwipsPerPixelY();

}  // namespace platform
