#include "assets/Icon.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "assets/Sprites.h"
#include "platform/Colour.h"

namespace assets {

namespace {

using platform::Colour;
using platform::RGB;

constexpr Colour kSky = RGB(0, 255, 255);
constexpr Colour kGround = RGB(0, 255, 0);
constexpr Colour kRed = RGB(255, 0, 0);

// Where the tank sprite sits: on the hill's crest, its barrel raised to the upper right.
constexpr int kTankLeft = 0;
constexpr int kTankTop = 6;

// Drawn over the sky before the tank: 'g' is ground. The crest is a little narrower than the
// tank, so the hill reads as a hill and not as a floor.
const char* const kHillRows[kIconBase] = {
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "..gggggggggggg..", ".gggggggggggggg.", "gggggggggggggggg", "gggggggggggggggg",
};

// Drawn after the tank: 'r' is the barrel, two pixels thick as the game draws it, from the
// dome's top towards the upper right.
const char* const kBarrelRows[kIconBase] = {
    "................", "................", "..............r.", ".............rr.",
    "............rr..", "...........rr...", "..........rr....", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
};

void Paint(platform::Picture& pic, const char* const* rows, char letter, Colour colour) {
    for (int y = 0; y < kIconBase; ++y) {
        const std::string row = rows[y];
        for (int x = 0; x < kIconBase; ++x) {
            if (row[x] == letter) pic.pixels[static_cast<size_t>(y) * kIconBase + x] = colour;
        }
    }
}

platform::Picture BaseIcon() {
    platform::Picture pic;
    pic.width = kIconBase;
    pic.height = kIconBase;
    pic.pixels.assign(kIconBase * kIconBase, kSky);
    Paint(pic, kHillRows, 'g', kGround);
    // The sprite itself, sky corners and all, exactly as the game copies it onto the field.
    const platform::Picture tank = TankRedPicture();
    for (int y = 0; y < tank.height; ++y) {
        for (int x = 0; x < tank.width; ++x) {
            pic.pixels[static_cast<size_t>(kTankTop + y) * kIconBase + kTankLeft + x] =
                tank.At(x, y);
        }
    }
    Paint(pic, kBarrelRows, 'r', kRed);
    return pic;
}

}  // namespace

platform::Picture IconPicture(int size) {
    if (size <= 0 || size % kIconBase != 0) {
        throw std::invalid_argument("icon size " + std::to_string(size) + " is not a multiple of " +
                                    std::to_string(kIconBase));
    }
    const platform::Picture base = BaseIcon();
    const int block = size / kIconBase;
    platform::Picture pic;
    pic.width = size;
    pic.height = size;
    pic.pixels.resize(static_cast<size_t>(size) * size);
    // Each base row is widened once, then copied down the rest of its block.
    for (int by = 0; by < kIconBase; ++by) {
        platform::Colour* first = pic.pixels.data() + static_cast<size_t>(by) * block * size;
        for (int bx = 0; bx < kIconBase; ++bx)
            std::fill_n(first + bx * block, block, base.At(bx, by));
        for (int copy = 1; copy < block; ++copy) std::copy_n(first, size, first + copy * size);
    }
    return pic;
}

}  // namespace assets
