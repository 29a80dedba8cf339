#pragma once
// The row work under the drawing calls: which pixels of an image a rectangle covers, and
// writing or copying whole runs of rows straight into the image, with no painter.
#include <QImage>
#include <QRgb>
#include <algorithm>

#include "platform/surface/PixelRect.h"

namespace platform {

// Every pixel of an image of `size`.
inline PixelRect WholeOf(QSize size) {
    return PixelRect{0, 0, size.width() - 1, size.height() - 1};
}

// What of `r` lies inside an image of `size`; empty where nothing does.
inline PixelRect ClippedTo(QSize size, const PixelRect& r) {
    return Intersect(r, WholeOf(size));
}

// Row y of an image's raw pixels, given as the image's bits and bytes per line.
inline QRgb* RowOf(uchar* bits, qsizetype bytesPerLine, int y) {
    return reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
}

// Writes one colour to the pixels left..right of a row, both included; none where right is
// left - 1. The boxes, the clears, the straight lines and the stamps' runs all end here; only
// the flood fill paints each pixel as it looks at it, which is faster than a second pass.
inline void FillRow(QRgb* line, int left, int right, QRgb colour) {
    std::fill(line + left, line + right + 1, colour);
}

// Writes one colour to every pixel of `r`, which lies inside the image; a whole image by the
// toolkit's own fill, several times as fast.
void FillPixels(QImage& image, const PixelRect& r, QRgb colour);

// A new image of `size`, every pixel `colour`.
QImage FreshImage(QSize size, QRgb colour);

// Copies what both images share, row by row, into `to`.
void CopyRows(const QImage& from, QImage& to);

}  // namespace platform
