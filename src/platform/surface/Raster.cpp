/*
 * Fills and copies run row by row over raw 32-bit pixels, so the images must hold four bytes a
 * pixel.
 */
#include "platform/surface/Raster.h"

namespace platform {

void FillPixels(QImage& image, const PixelRect& r, QRgb colour) {
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    for (int y = r.top; y <= r.bottom; ++y) FillRow(RowOf(bits, bpl, y), r.left, r.right, colour);
}

QImage FreshImage(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_RGB32);
    // Qt leaves a new image's pixels uninitialised until this fill.
    FillPixels(image, WholeOf(size), colour);
    return image;
}

void CopyRows(const QImage& from, QImage& to) {
    const PixelRect shared = Intersect(WholeOf(from.size()), WholeOf(to.size()));
    if (IsEmpty(shared)) return;
    uchar* bits = to.bits();
    const qsizetype bpl = to.bytesPerLine();
    for (int y = 0; y <= shared.bottom; ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(from.constScanLine(y));
        // The right edge is inclusive, hence the 1: widths 5 and 8 share right = 4, so 5 pixels
        // are copied.
        std::copy(s, s + shared.right + 1, RowOf(bits, bpl, y));
    }
}

}  // namespace platform
