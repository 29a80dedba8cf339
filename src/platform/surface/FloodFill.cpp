// The flood fill, straight over the image's rows.
#include <QImage>
#include <QRgb>
#include <algorithm>
#include <vector>

#include "platform/surface/Raster.h"
#include "platform/surface/RowKernels.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceImpl.h"

namespace platform {

void Surface::FloodFill(int x, int y, Colour border) {
    FloodFill(x, y, border, ImageRect());
}

namespace {

// The fill proper over raw rows, after Heckbert's seed fill: a stack of spans already painted,
// each with the direction in which its neighbour row still has to be looked at, so that every
// row is read about once. `Remember` keeps a map of painted pixels, needed only when painted
// pixels are not border pixels themselves.
template <bool Remember>
PixelRect SeedFill(uchar* bits, qsizetype bpl, const PixelRect& b, int x, int y, QRgb border,
                   QRgb fill) {
    constexpr QRgb kRgb = 0xFFFFFFu;
    const int bw = b.right - b.left + 1;
    std::vector<unsigned char> seen;
    if constexpr (Remember) seen.assign(static_cast<size_t>(bw) * (b.bottom - b.top + 1), 0);
    QRgb* line = nullptr;
    unsigned char* mark = nullptr;
    auto enter = [&](int yy) {
        line = RowOf(bits, bpl, yy);
        if constexpr (Remember) mark = seen.data() + static_cast<size_t>(yy - b.top) * bw - b.left;
    };
    auto open = [&](int xx) {
        if constexpr (Remember) {
            return (line[xx] & kRgb) != border && !mark[xx];
        } else {
            return (line[xx] & kRgb) != border;
        }
    };
    // Pixel by pixel as the run is looked at: a run looked at whole and then filled takes half
    // as long again, two passes over the row for one.
    auto paint = [&](int xx) {
        line[xx] = fill;
        if constexpr (Remember) mark[xx] = 1;
    };

    struct Span {
        int y, x1, x2, dy;  // painted row y - dy from x1 to x2; row y is to be looked at
    };
    // One stack for every fill: the tank erase runs twice a step and need not allocate.
    static std::vector<Span> stack;
    stack.clear();
    auto push = [&](int yy, int x1, int x2, int dy) {
        if (yy + dy >= b.top && yy + dy <= b.bottom) stack.push_back({yy, x1, x2, dy});
    };
    PixelRect touched{x, y, x, y};
    push(y, x, x, 1);
    push(y + 1, x, x, -1);
    while (!stack.empty()) {
        Span s = stack.back();
        stack.pop_back();
        const int row = s.y + s.dy;
        enter(row);
        int xx = s.x1;
        while (xx >= b.left && open(xx)) paint(xx--);
        int l;
        bool running = xx < s.x1;  // a run under the span's left end, painted up to there
        if (running) {
            l = xx + 1;
            if (l < s.x1) push(row, l, s.x1 - 1, -s.dy);  // the run leaks out to the left
            xx = s.x1 + 1;
        } else {
            // Nothing open under the span's left end: look for the first open pixel under it.
            for (++xx; xx <= s.x2 && !open(xx); ++xx) {
            }
            l = xx;
        }
        while (running || xx <= s.x2) {
            running = false;
            if constexpr (!Remember) xx = PaintRun(line, xx, b.right, border, fill);
            while (xx <= b.right && open(xx)) paint(xx++);
            if (xx > l) {
                push(row, l, xx - 1, s.dy);
                if (xx > s.x2 + 1) push(row, s.x2 + 1, xx - 1, -s.dy);  // leaks to the right
                touched.left = std::min(touched.left, l);
                touched.right = std::max(touched.right, xx - 1);
                touched.top = std::min(touched.top, row);
                touched.bottom = std::max(touched.bottom, row);
            }
            for (++xx; xx <= s.x2 && !open(xx); ++xx) {
            }
            l = xx;
        }
    }
    return touched;
}

}  // namespace

// Fills over the raw rows with an explicit stack of spans: a whole field is a third of a million
// pixels, far too many for a call or a recursion per pixel. Where the fill colour is the border
// colour, painted pixels are border pixels and stop the fill by themselves; only a fill of
// another colour needs to remember where it has been.
void Surface::FloodFill(int x, int y, Colour border, PixelRect bounds) {
    if (fillStyle_ != FillStyle::Solid) return;
    QImage& img = impl_->Pixels();
    bounds = ClippedTo(img.size(), bounds);
    if (!Contains(bounds, x, y)) return;

    constexpr QRgb kRgb = 0xFFFFFFu;
    const QRgb borderRgb = ToQRgb(border) & kRgb;
    const QRgb fillRgb = ToQRgb(fillColor_);
    uchar* const bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    if ((RowOf(bits, bpl, y)[x] & kRgb) == borderRgb) return;
    const PixelRect touched = (fillRgb & kRgb) == borderRgb
                                  ? SeedFill<false>(bits, bpl, bounds, x, y, borderRgb, fillRgb)
                                  : SeedFill<true>(bits, bpl, bounds, x, y, borderRgb, fillRgb);
    Changed(touched);
}

}  // namespace platform
