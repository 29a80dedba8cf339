#pragma once
// The row work under the drawing calls: which pixels of an image a rectangle covers, and
// writing or copying whole runs of rows straight into the image, with no painter.
#include <QImage>
#include <QRgb>
#include <algorithm>

#include "platform/surface/Surface.h"

namespace platform {

inline PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.right < a.left) return b;
    if (b.right < b.left) return a;
    return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
}

inline PixelRect Offset(const PixelRect& r, int x, int y) {
    return PixelRect{r.left + x, r.top + y, r.right + x, r.bottom + y};
}

inline bool IsEmpty(const PixelRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

// What of `r` lies inside an image of `size`; empty where nothing does.
inline PixelRect ClippedTo(QSize size, const PixelRect& r) {
    return PixelRect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, size.width() - 1),
                     std::min(r.bottom, size.height() - 1)};
}
inline PixelRect ClippedTo(const QImage& image, const PixelRect& r) {
    return ClippedTo(image.size(), r);
}

// Writes one colour to every pixel of `r`, which lies inside the image.
void FillPixels(QImage& image, const PixelRect& r, QRgb colour);

// Copies what both images share, row by row, into `to`.
void CopyRows(const QImage& from, QImage& to);

}  // namespace platform
