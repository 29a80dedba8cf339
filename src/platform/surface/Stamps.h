#pragma once
// Short lines and small discs as stamps: the painter draws each shape once, and from then on
// its pixels are written wherever it is drawn again.
#include <QImage>
#include <QRgb>
#include <vector>

#include "platform/surface/PixelRect.h"

namespace platform {

// The pixels one small shape covers, as runs of a row relative to the point it is drawn at:
// the toolkit's painter draws the shape once into a scratch image, and from then on the same
// pixels are written straight into any image, at any whole-pixel place, with no painter.
struct Stamp {
    struct Run {
        int dy, x0, x1;  // x0..x1 inclusive
    };
    std::vector<Run> runs;
    PixelRect bounds;  // relative, inclusive; empty (right < left) for a shape of no pixels

    // Writes `colour` to every pixel of the shape at (x, y) that lies in the image.
    void Draw(QImage& image, int x, int y, QRgb colour) const;
};

// A line between two whole pixels is the same shape wherever it lies; short ones (the barrels,
// 12 pixels and a pixel of rounding, drawn again at every step of a flight) are kept as stamps.
// The hill line's steps are 15 pixels and more, each of a slope seldom seen again: making a
// stamp for one costs several times drawing it, and the kept shapes would only grow (a New
// Game's hill line took 212-227 us of CPU in the real window with stamps up to 32 pixels,
// 175-187 us with them up to 13).
constexpr int kLineStampReach = 13;

// The line from (0, 0) to (dx, dy) with a pen `width` pixels wide; null where the painter's
// shape could not be taken whole.
const Stamp* LineStamp(int dx, int dy, int width);

// A disc at a whole-pixel centre is the same shape wherever it lies: the shell's discs and the
// crater are kept as two stamps each, the outline and what the fill shows inside it.
constexpr double kDiscStampReach = 64;

struct DiscStamps {
    Stamp outline, inside;
};

// The circle of `radius` round (0, 0), with a pen `width` pixels wide and, when `filled`, what
// the brush shows inside it; null where the painter's shapes could not be taken whole.
const DiscStamps* DiscStamp(double radius, int width, bool filled);

}  // namespace platform
