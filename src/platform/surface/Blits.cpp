// The surface's copies: from another surface, onto the screen, and in and out of plain
// pictures.
#include <QImage>
#include <QPainter>
#include <QRgb>
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/surface/Raster.h"
#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceImpl.h"

namespace platform {

void Surface::BitBlt(int x, int y, int w, int h, const Surface& src, int sx, int sy) {
    // A blank source is made into pixels too: a copy from a cleared surface is rare, and one
    // path for every copy keeps them alike.
    const QImage& from = src.impl_->Pixels();
    QImage& to = impl_->Pixels();
    // What of the w x h pixels at (x, y) the source holds and the target has room for: the
    // source's image moved to where it lands, cut with the part asked for and the target.
    const int dx = x - sx, dy = y - sy;
    const PixelRect part = Intersect(
        Intersect(PixelRect{x, y, x + w - 1, y + h - 1}, Offset(WholeOf(from.size()), dx, dy)),
        WholeOf(to.size()));
    if (IsEmpty(part)) return;
    uchar* bits = to.bits();
    const qsizetype bpl = to.bytesPerLine();
    for (int row = part.top; row <= part.bottom; ++row) {
        const QRgb* s =
            reinterpret_cast<const QRgb*>(from.constScanLine(row - dy)) + part.left - dx;
        std::copy(s, s + (part.right - part.left + 1), RowOf(bits, bpl, row) + part.left);
    }
    Changed(part);
}

namespace {

constexpr int kBandRows = 64;  // of the painter's device

// Copies the `source` part of an image to `at` on a painter, in bands of a few dozen rows: the
// painter splits a copy of more rows over the toolkit's thread pool, whose threads then stay
// for the whole run, for a copy that one thread does in a moment.
void DrawInBands(QPainter& p, QPoint at, const QImage& image, const QRect& source) {
    for (int top = source.top(); top <= source.bottom(); top += kBandRows) {
        const QRect band(source.left(), top, source.width(),
                         std::min(kBandRows, source.bottom() + 1 - top));
        p.drawImage(at + QPoint(0, top - source.top()), image, band);
    }
}

// How many device pixels, each way, one pixel painted at `at` covers, where that is a whole
// number of at least two and the pixel starts on a device pixel; 0 otherwise (no scale, a
// fractional one, a turn). The painter's combined transform holds the screen's scale.
int WholeBlockScale(const QPainter& p, QPoint at) {
    const QTransform t = p.combinedTransform();
    if (t.type() != QTransform::TxScale && t.type() != QTransform::TxTranslate) return 0;
    const int k = static_cast<int>(t.m11());
    if (k < 2 || t.m11() != k || t.m22() != k) return 0;
    const QPointF corner = t.map(QPointF(at));
    if (corner.x() != std::round(corner.x()) || corner.y() != std::round(corner.y())) return 0;
    return k;
}

// Each of `count` pixels twice over, on two rows at once. Four at a time where the processor has
// the vectors for it: the plain loop stores one pair a cycle, and was two thirds of the copy at
// 2x; writing the second row from the same registers spares reading the first one again.
void DoubleRow(const QRgb* __restrict from, QRgb* __restrict to, QRgb* __restrict below,
               int count) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= count; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i left = _mm_unpacklo_epi32(four, four);
        const __m128i right = _mm_unpackhi_epi32(four, four);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * x), left);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * x + 4), right);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(below + 2 * x), left);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(below + 2 * x + 4), right);
    }
#endif
    for (; x < count; ++x) to[2 * x] = to[2 * x + 1] = below[2 * x] = below[2 * x + 1] = from[x];
}

// The same copy where every pixel is a k x k block of the device's, as on a screen at 2x: the
// painter's own scaled copy reads its source once for every device pixel, a fifth of a New
// Game's CPU at 2x in the real window. Here each band of rows is first made whole blocks in an
// image of the device's pixels, kept from paint to paint, which the painter then copies as it
// is, row by row.
void DrawInWholeBlocks(QPainter& p, QPoint at, const QImage& image, const QRect& source, int k) {
    static QImage band;  // grown to the widest copy, never freed: a paint builds nothing
    const int rows = std::max(1, kBandRows / k);
    const int columns = source.width(), width = columns * k;
    if (band.width() < width || band.height() < rows * k || band.format() != image.format()) {
        band = QImage(std::max(width, band.width()), rows * k, image.format());
    }
    band.setDevicePixelRatio(k);
    uchar* bits = band.bits();
    const qsizetype bpl = band.bytesPerLine();
    for (int top = source.top(); top <= source.bottom(); top += rows) {
        const int n = std::min(rows, source.bottom() + 1 - top);
        for (int y = 0; y < n; ++y) {
            const QRgb* __restrict s =
                reinterpret_cast<const QRgb*>(image.constScanLine(top + y)) + source.left();
            QRgb* __restrict first = reinterpret_cast<QRgb*>(bits + (y * k) * bpl);
            if (k == 2) {
                DoubleRow(s, first, reinterpret_cast<QRgb*>(bits + (y * 2 + 1) * bpl), columns);
                continue;
            }
            QRgb* d = first;
            for (int x = 0; x < columns; ++x) d = std::fill_n(d, k, s[x]);
            for (int i = 1; i < k; ++i)
                std::copy(first, first + width, reinterpret_cast<QRgb*>(bits + (y * k + i) * bpl));
        }
        p.drawImage(QPointF(at.x(), at.y() + top - source.top()), band, QRectF(0, 0, width, n * k));
    }
}

}  // namespace

void Surface::Impl::PaintOnto(QPainter& p, QPoint at, const QRect& source) const {
    if (blank_) {
        p.fillRect(QRect(at, source.size()), QColor(blankColour_));
    } else if (const int k = WholeBlockScale(p, at);
               k > 0 && image_.format() == QImage::Format_RGB32) {
        DrawInWholeBlocks(p, at, image_, source, k);
    } else {
        DrawInBands(p, at, image_, source);
    }
}

Picture Surface::Snapshot() const {
    return impl_->Snapshot();
}

void Surface::LoadPicture(const Picture& picture) {
    // Nothing to show still leaves an image of at least one pixel in the background colour.
    impl_->Load(picture.Empty()
                    ? FreshImage(QSize(std::max(picture.width, 1), std::max(picture.height, 1)),
                                 ToQRgb(backColor_))
                    : ToQImage(picture));
    ChangedWhole();
}

}  // namespace platform
