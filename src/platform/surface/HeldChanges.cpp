// Changes held back and compared: a tank is erased and drawn again on every step of a flight,
// almost always the same as it was, and each repaint asked of the toolkit costs it the region
// work of the whole window; a repaint is asked for only where a pixel came out different.
#include "platform/surface/HeldChanges.h"

#include "platform/surface/Raster.h"
#include "platform/surface/SurfaceImpl.h"

namespace platform {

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
        kept.before.clear();  // the memory stays
        for (int y = area.top; y <= area.bottom; ++y) {
            for (int x = area.left; x <= area.right; ++x) kept.before.push_back(impl_->At(x, y));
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
        // The smallest rectangle round every pixel of the drawn part that is not as it was.
        PixelRect differs{0, 0, -1, -1};
        const int width = kept.area.right - kept.area.left + 1;
        for (int y = kept.drawn.top; y <= kept.drawn.bottom; ++y) {
            const QRgb* was = kept.before.data() + static_cast<size_t>(y - kept.area.top) * width -
                              kept.area.left;
            for (int x = kept.drawn.left; x <= kept.drawn.right; ++x) {
                if (impl_->At(x, y) != was[x]) differs = Union(differs, PixelRect{x, y, x, y});
            }
        }
        if (!IsEmpty(differs)) Changed(differs);
    }
}

}  // namespace platform
