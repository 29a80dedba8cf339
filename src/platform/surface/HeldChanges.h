#pragma once
// A surface's changes held back for as long as a guard lives, and compared when it ends: only
// the pixels that came out different are reported (HeldChanges.cpp).
#include "platform/surface/Surface.h"

namespace platform {

// Holds a surface's changes for as long as it lives (Surface::HoldChanges) and reports what
// differs when it ends.
class HeldChanges {
public:
    HeldChanges(Surface& surface, PixelRect a, PixelRect b = PixelRect{0, 0, -1, -1})
        : surface_(surface) {
        surface_.HoldChanges(a, b);
    }
    ~HeldChanges() { surface_.ReportHeld(); }
    HeldChanges(const HeldChanges&) = delete;
    HeldChanges& operator=(const HeldChanges&) = delete;

private:
    Surface& surface_;
};

}  // namespace platform
