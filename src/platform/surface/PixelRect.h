#pragma once
// A rectangle of whole pixels, both corners included, and the few sums the drawing code does
// with one: clipping to an image is an intersection with the image's whole rectangle.
#include <algorithm>

namespace platform {

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;   // inclusive
    int bottom = 0;  // inclusive

    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// No pixel at all: a right edge left of the left one, or a bottom above the top.
constexpr bool IsEmpty(const PixelRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

// The pixels the two have in common; empty where they share none.
constexpr PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    return PixelRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
}

// The smallest rectangle holding both; one with no columns adds nothing.
constexpr PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.right < a.left) return b;
    if (b.right < b.left) return a;
    return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
}

constexpr PixelRect Offset(const PixelRect& r, int x, int y) {
    return PixelRect{r.left + x, r.top + y, r.right + x, r.bottom + y};
}

constexpr bool Contains(const PixelRect& r, int x, int y) {
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// Every pixel of `inner` lies in `outer`.
constexpr bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace platform
