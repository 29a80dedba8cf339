#include "assets/Icon.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "assets/Palette.h"
#include "assets/Sprites.h"
#include "platform/Colour.h"

namespace assets {

namespace {

using platform::Colour;
using namespace palette;

// Where the tank sprite sits: on the hill's crest, its barrel raised to the upper right.
constexpr int kTankLeft = 0;
constexpr int kTankTop = 6;

// Drawn first, on nothing: 'g' is ground. The crest is a little narrower than the tank, so the
// hill reads as a hill and not as a floor, and its foot is rounded off like its crest, so the
// icon's every corner is transparent.
const char* const kHillRows[kIconBase] = {
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "..gggggggggggg..", ".gggggggggggggg.", "gggggggggggggggg", ".gggggggggggggg.",
};

// Drawn after the tank: 'r' is the barrel, two pixels thick as the game draws it, from the
// dome's top towards the upper right.
const char* const kBarrelRows[kIconBase] = {
    "................", "................", "..............r.", ".............rr.",
    "............rr..", "...........rr...", "..........rr....", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
};

void Paint(platform::ShapedPicture& icon, const char* const* rows, char letter, Colour colour) {
    for (int y = 0; y < kIconBase; ++y) {
        const std::string row = rows[y];
        for (int x = 0; x < kIconBase; ++x) {
            if (row[x] != letter) continue;
            const size_t at = static_cast<size_t>(y) * kIconBase + x;
            icon.picture.pixels[at] = colour;
            icon.opaque[at] = true;
        }
    }
}

platform::ShapedPicture BaseIcon() {
    platform::ShapedPicture icon;
    icon.picture.width = kIconBase;
    icon.picture.height = kIconBase;
    icon.picture.pixels.assign(kIconBase * kIconBase, kSkyCyan);
    icon.opaque.assign(kIconBase * kIconBase, false);
    Paint(icon, kHillRows, 'g', kGroundGreen);
    // The sprite as the game copies it onto the field, less its sky corners.
    const platform::Picture tank = TankRedPicture();
    for (int y = 0; y < tank.height; ++y) {
        for (int x = 0; x < tank.width; ++x) {
            // The game's sky, behind the tank sprite: the icon leaves it out.
            if (tank.At(x, y) == kSkyCyan) continue;
            const size_t at = static_cast<size_t>(kTankTop + y) * kIconBase + kTankLeft + x;
            icon.picture.pixels[at] = tank.At(x, y);
            icon.opaque[at] = true;
        }
    }
    Paint(icon, kBarrelRows, 'r', kRedTank);
    return icon;
}

}  // namespace

platform::ShapedPicture IconPicture(int size) {
    if (size <= 0 || size % kIconBase != 0) {
        throw std::invalid_argument("icon size " + std::to_string(size) + " is not a multiple of " +
                                    std::to_string(kIconBase));
    }
    const platform::ShapedPicture base = BaseIcon();
    const int block = size / kIconBase;
    platform::ShapedPicture icon;
    icon.picture.width = size;
    icon.picture.height = size;
    icon.picture.pixels.resize(static_cast<size_t>(size) * size);
    icon.opaque.resize(static_cast<size_t>(size) * size);
    // Each base row is widened once, then copied down the rest of its block.
    for (int by = 0; by < kIconBase; ++by) {
        const size_t first = static_cast<size_t>(by) * block * size;
        auto pixels = icon.picture.pixels.begin() + first;
        auto opaque = icon.opaque.begin() + first;
        for (int bx = 0; bx < kIconBase; ++bx) {
            std::fill_n(pixels + bx * block, block, base.picture.At(bx, by));
            std::fill_n(opaque + bx * block, block, base.OpaqueAt(bx, by));
        }
        for (int copy = 1; copy < block; ++copy) {
            std::copy_n(pixels, size, pixels + copy * size);
            std::copy_n(opaque, size, opaque + copy * size);
        }
    }
    return icon;
}

}  // namespace assets
