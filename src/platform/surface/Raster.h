#pragma once
// The row work under the drawing calls: which pixels of an image a rectangle covers, and
// writing or copying whole runs of rows straight into the image, with no painter.
#include <QImage>
#include <QRgb>
#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
// Four pixels a store: the compiler leaves a plain fill loop at one pixel a store, which took
// a whole field 120 us where the stores of four take 17 us (783 x 465 pixels, held in cache).
// The clear of a New Game in the real window, which had gone through the toolkit's fill, took
// 128 us of CPU before and 99 us after (medians of 120 games in four alternating rounds).
inline void FillRow(QRgb* line, int left, int right, QRgb colour) {
    QRgb* at = line + left;
    QRgb* const end = line + right + 1;
#ifdef __SSE2__
    if (end - at >= 4) {
        const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
        auto store = [four](QRgb* to) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), four); };
        for (; end - at >= 16; at += 16) {
            store(at);
            store(at + 4);
            store(at + 8);
            store(at + 12);
        }
        for (; end - at >= 4; at += 4) store(at);
        if (at < end) store(end - 4);  // the last one to three pixels, with some written twice
        return;
    }
#endif
    for (; at < end; ++at) *at = colour;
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
