// Changes held back and compared: a tank is erased and drawn again on every step of a flight,
// almost always the same as it was, and each repaint asked of the toolkit costs it the region
// work of the whole window; a repaint is asked for only where a pixel came out different.
#include "platform/surface/HeldChanges.h"

#include <algorithm>
#include <cstring>

#include "platform/surface/Raster.h"
#include "platform/surface/SurfaceImpl.h"

namespace platform {

namespace {

// Row y of the image from column `left` on; null while the surface is blank (one colour, no
// pixels). Saving and comparing whole rows at once keeps a flight step's two held tank areas
// at a fraction of a microsecond: pixel by pixel they cost it some 9 us (BM_TankFresh 5.6 us
// against 0.7 us before the hold).
const QRgb* RowFrom(const QImage& image, bool blank, int y, int left) {
    return blank ? nullptr : reinterpret_cast<const QRgb*>(image.constScanLine(y)) + left;
}

}  // namespace

void Surface::HoldChanges(PixelRect a, PixelRect b) {
    if (!held_) held_ = std::make_unique<Held>();
    Held& h = *held_;
    if (h.depth++ > 0) return;  // the outer hold's areas stay the only ones
    h.size = impl_->Size();
    h.count = 0;
    for (const PixelRect& r : {a, b}) {
        const PixelRect area = ClippedTo(h.size, r);
        if (IsEmpty(area)) continue;
        Held::Area& kept = h.areas[h.count++];
        kept.area = area;
        kept.drawn = PixelRect{0, 0, -1, -1};
        const int width = area.right - area.left + 1;
        kept.before.resize(static_cast<size_t>(width) *
                           (area.bottom - area.top + 1));  // the memory stays
        QRgb* to = kept.before.data();
        for (int y = area.top; y <= area.bottom; ++y, to += width) {
            if (const QRgb* row = RowFrom(impl_->image_, impl_->blank_, y, area.left)) {
                std::memcpy(to, row, sizeof(QRgb) * width);
            } else {
                FillRow(to, 0, width - 1, impl_->blankColour_);
            }
        }
    }
}

void Surface::ReportHeld() {
    if (!held_ || held_->depth == 0) return;
    Held& h = *held_;
    if (--h.depth > 0) return;
    const int count = h.count;
    h.count = 0;  // what is reported from here on is reported at once
    for (int i = 0; i < count; ++i) {
        const Held::Area& kept = h.areas[i];
        if (IsEmpty(kept.drawn)) continue;
        if (impl_->Size() != h.size) {  // a new size has been reported whole already
            Changed(kept.drawn);
            continue;
        }
        // The smallest rectangle round every pixel of the drawn part that is not as it was:
        // rows that came out the same are passed over whole.
        PixelRect differs{0, 0, -1, -1};
        const int width = kept.area.right - kept.area.left + 1;
        const int span = kept.drawn.right - kept.drawn.left + 1;
        for (int y = kept.drawn.top; y <= kept.drawn.bottom; ++y) {
            const QRgb* was = kept.before.data() + static_cast<size_t>(y - kept.area.top) * width +
                              (kept.drawn.left - kept.area.left);
            const QRgb* now = RowFrom(impl_->image_, impl_->blank_, y, kept.drawn.left);
            if (now && std::memcmp(now, was, sizeof(QRgb) * span) == 0) continue;
            int first = -1, last = -1;
            for (int i = 0; i < span; ++i) {
                if ((now ? now[i] : impl_->blankColour_) == was[i]) continue;
                if (first < 0) first = i;
                last = i;
            }
            if (first >= 0) {
                differs = Union(differs,
                                PixelRect{kept.drawn.left + first, y, kept.drawn.left + last, y});
            }
        }
        if (!IsEmpty(differs)) Changed(differs);
    }
}

}  // namespace platform
