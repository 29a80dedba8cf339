#pragma once
// A plain 24-bit picture in memory: what the sprite boxes hold and what surfaces copy.
#include <string>
#include <vector>

#include "platform/Colour.h"

namespace platform {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;  // row by row, top row first

    Colour At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool Empty() const { return width <= 0 || height <= 0; }
};

// A picture with a shape: where `opaque` is false the pixel is fully transparent and its colour
// means nothing, so what is drawn stands on whatever lies behind it, as a desktop icon does.
struct ShapedPicture {
    Picture picture;
    std::vector<bool> opaque;  // one a pixel, row by row like the picture's

    bool OpaqueAt(int x, int y) const { return opaque[static_cast<size_t>(y) * picture.width + x]; }
};

// A monochrome cursor in the classic mask form: where AND is 1 and XOR is 0 the screen shows
// through; AND 0 paints the XOR colour (0 black, 1 white); AND 1 with XOR 1 inverts.
struct MonoCursor {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<bool> andMask;  // row by row
    std::vector<bool> xorMask;
};

}  // namespace platform
