/*
 * Draws a line or disc once into a scratch image, reads its pixels back as runs relative to the
 * line's start or the disc's centre, and keeps them for later drawing in any colour. LineStamp and
 * DiscStamp look in their own cache first; on a miss they draw the shape and StampOf collects its
 * runs. A shape that gives no stamp is kept as an empty optional, so it is not drawn again and the
 * answer stays null.
 */
#include "platform/surface/Stamps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "platform/surface/Painter.h"
#include "platform/surface/Pictures.h"
#include "platform/surface/Raster.h"
#include "platform/surface/RoundLines.h"

namespace platform {

namespace {

// The three must differ: StampOf compares whole pixels, alpha byte too, and tells outline, inside
// and background apart by these values alone.
constexpr QRgb kScratchBack = 0xFF000000u;
constexpr QRgb kScratchBrush = 0xFF0000FFu;
constexpr QRgb kScratchPen = 0xFFFF0000u;

// The pixels of `colour` in a scratch image, as a stamp relative to (ox, oy). A shape that
// reaches the scratch image's edge may have been cut off there: no stamp then.
std::optional<Stamp> StampOf(const QImage& scratch, QRgb colour, int ox, int oy) {
    Stamp stamp;
    stamp.bounds = PixelRect{0, 0, -1, -1};
    bool any = false;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            if (line[x] != colour) continue;
            if (x == 0 || y == 0 || x == scratch.width() - 1 || y == scratch.height() - 1)
                return std::nullopt;
            int r = x;
            while (r + 1 < scratch.width() && line[r + 1] == colour) ++r;
            stamp.runs.push_back({y - oy, x - ox, r - ox});
            // Rows are scanned downwards, so the first run fixes the top and later ones can only
            // lower the bottom. A colour that is never found leaves an empty stamp, not a failure;
            // the inside of an unfilled disc is such a one.
            if (!any) stamp.bounds = PixelRect{x - ox, y - oy, r - ox, y - oy};
            any = true;
            stamp.bounds.left = std::min(stamp.bounds.left, x - ox);
            stamp.bounds.right = std::max(stamp.bounds.right, r - ox);
            stamp.bounds.bottom = y - oy;
            x = r;
        }
    }
    return stamp;
}

struct LineKey {
    int dx, dy, width;
    bool operator<(const LineKey& o) const {
        return std::tie(dx, dy, width) < std::tie(o.dx, o.dy, o.width);
    }
};

struct DiscKey {
    double radius;
    int width;
    bool filled;
    bool operator<(const DiscKey& o) const {
        return std::tie(radius, width, filled) < std::tie(o.radius, o.width, o.filled);
    }
};

}  // namespace

const Stamp* LineStamp(int dx, int dy, int width) {
    static std::map<LineKey, std::optional<Stamp>> cache;
    const LineKey key{dx, dy, width};
    auto it = cache.find(key);
    if (it == cache.end()) {
        const int pad = width + 3;
        QImage scratch =
            FreshImage(QSize(std::abs(dx) + 2 * pad + 1, std::abs(dy) + 2 * pad + 1), kScratchBack);
        // The start is shifted so that the line fits for either sign: dx = -5, dy = 2 and width 1
        // give pad 4, a 14 x 11 image, a = (9, 4) and b = (4, 6).
        const QPoint a(pad + std::max(0, -dx), pad + std::max(0, -dy));
        const QPoint b = a + QPoint(dx, dy);
        DrawPenLine(scratch, a, b, width, kScratchPen);
        it = cache.emplace(key, StampOf(scratch, kScratchPen, a.x(), a.y())).first;
    }
    // A map's entries stay in place when others are added, and none is removed here, so the
    // pointer stays good after later calls.
    return it->second ? &*it->second : nullptr;
}

const DiscStamps* DiscStamp(double radius, int width, bool filled) {
    static std::map<DiscKey, std::optional<DiscStamps>> cache;
    const DiscKey key{radius, width, filled};
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Radius 2.5 with width 1 gives half = 3 + 1 + 3 = 7: a 15 x 15 image with the centre on
        // pixel (7, 7).
        const int half = static_cast<int>(std::ceil(radius)) + width + 3;
        QImage scratch = FreshImage(QSize(2 * half + 1, 2 * half + 1), kScratchBack);
        {
            ExactPainter p(&scratch);
            p.setPen(MakePen(FromQRgb(kScratchPen), width));
            p.setBrush(filled ? QBrush(QColor(kScratchBrush)) : QBrush(Qt::NoBrush));
            p.drawEllipse(QPointF(half, half), radius, radius);
        }
        std::optional<DiscStamps> stamps;
        auto outline = StampOf(scratch, kScratchPen, half, half);
        auto inside = StampOf(scratch, kScratchBrush, half, half);
        if (outline && inside) stamps = DiscStamps{std::move(*outline), std::move(*inside)};
        it = cache.emplace(key, std::move(stamps)).first;
    }
    return it->second ? &*it->second : nullptr;
}

void Stamp::Draw(QImage& image, int x, int y, QRgb colour) const {
    const PixelRect whole = WholeOf(image.size());
    // Tested before bits(), which copies the pixels of an image that shares them, so a shape
    // wholly outside costs no copy.
    if (runs.empty() || IsEmpty(Intersect(Offset(bounds, x, y), whole))) return;
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    for (const Run& r : runs) {
        const PixelRect run = Intersect(PixelRect{x + r.x0, y + r.dy, x + r.x1, y + r.dy}, whole);
        if (!IsEmpty(run)) FillRow(RowOf(bits, bpl, run.top), run.left, run.right, colour);
    }
}

}  // namespace platform
