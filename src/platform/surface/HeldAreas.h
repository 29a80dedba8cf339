#pragma once
// The areas a surface holds its changes back in (Surface::HoldChanges): each area's pixels as
// they were, and the part of it that has been drawn on since.
#include <QRgb>
#include <QSize>
#include <array>
#include <vector>

#include "platform/surface/Surface.h"

namespace platform {

struct Surface::HeldAreas {
    struct Area {
        PixelRect area{0, 0, -1, -1};   // inside the image when the hold began
        PixelRect drawn{0, 0, -1, -1};  // what the held changes touched, inside `area`
        std::vector<QRgb> before;       // area's pixels, row by row, when the hold began
    };
    std::array<Area, kHeldAreas> areas;
    int count = 0;  // areas in use
    int depth = 0;  // holds begun and not yet reported
    QSize size;     // of the image when the hold began

    // Takes a change (inside the image, not empty) that lies wholly in one of the areas.
    bool Take(const PixelRect& r) {
        for (int i = 0; i < count; ++i) {
            if (Contains(areas[i].area, r)) {
                areas[i].drawn = Union(areas[i].drawn, r);
                return true;
            }
        }
        return false;
    }
};

}  // namespace platform
