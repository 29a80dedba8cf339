// Changes held back and compared: a tank is erased and drawn again on every step of a flight,
// almost always the same as it was, and each repaint asked of the toolkit costs it the region
// work of the whole window; a repaint is asked for only where a pixel came out different.
#include "platform/surface/HeldChanges.h"

#include <algorithm>
#include <cstring>

#include "platform/surface/HeldAreas.h"
#include "platform/surface/Raster.h"
#include "platform/surface/SurfaceImpl.h"

namespace platform {

void Surface::HoldChanges(PixelRect a, PixelRect b) {
    if (!held_) held_ = std::make_unique<HeldAreas>();
    HeldAreas& h = *held_;
    if (h.depth++ > 0) return;  // the outer hold's areas stay the only ones
    h.size = impl_->Size();
    h.count = 0;
    for (const PixelRect& r : {a, b}) {
        const PixelRect area = ClippedTo(h.size, r);
        if (IsEmpty(area)) continue;
        HeldAreas::Area& kept = h.areas[h.count++];
        kept.area = area;
        kept.drawn = PixelRect{0, 0, -1, -1};
        const int width = area.right - area.left + 1;
        kept.before.resize(static_cast<size_t>(width) *
                           (area.bottom - area.top + 1));  // the memory stays
        QRgb* to = kept.before.data();
        for (int y = area.top; y <= area.bottom; ++y, to += width) {
            if (const QRgb* row = impl_->RowFrom(y, area.left)) {
                std::memcpy(to, row, sizeof(QRgb) * width);
            } else {
                FillRow(to, 0, width - 1, impl_->BlankColour());
            }
        }
    }
}

void Surface::ReportHeld() {
    if (!held_ || held_->depth == 0) return;
    HeldAreas& h = *held_;
    if (--h.depth > 0) return;
    const int count = h.count;
    h.count = 0;  // what is reported from here on is reported at once
    for (int i = 0; i < count; ++i) {
        const HeldAreas::Area& kept = h.areas[i];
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
            const QRgb* now = impl_->RowFrom(y, kept.drawn.left);
            if (now && std::memcmp(now, was, sizeof(QRgb) * span) == 0) continue;
            int first = -1, last = -1;
            for (int i = 0; i < span; ++i) {
                if ((now ? now[i] : impl_->BlankColour()) == was[i]) continue;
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
