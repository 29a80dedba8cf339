#pragma once
// The row work under the drawing calls: which pixels of an image a rectangle covers, and
// writing or copying whole runs of rows straight into the image, with no painter (the loops
// along one row are in RowKernels.h).
#include <QImage>
#include <QRgb>
#include <algorithm>

#include "platform/surface/PixelRect.h"
#include "platform/surface/RowKernels.h"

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

// Writes one colour to every pixel of `r`, which lies inside the image, the whole image
// included. Never through the toolkit's own fill: it leaves the upper halves of the vector
// registers in use, and on processors that pay for that state every SSE instruction after it
// runs several times slower until something clears them, the hill's arithmetic, the flood
// fill and the picture's runs alike (on one of our machines the runs' scan of a field took
// 60 us instead of 19.5 us; on the AMD EPYC of another, nothing measurable). The surface
// tests watch that state.
void FillPixels(QImage& image, const PixelRect& r, QRgb colour);

// A new image of `size`, every pixel `colour`.
QImage FreshImage(QSize size, QRgb colour);

// Copies what both images share, row by row, into `to`.
void CopyRows(const QImage& from, QImage& to);

}  // namespace platform
