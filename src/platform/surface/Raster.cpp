#include "platform/surface/Raster.h"

namespace platform {

void FillPixels(QImage& image, const PixelRect& r, QRgb colour) {
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    for (int y = r.top; y <= r.bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + y * bpl);
        std::fill(line + r.left, line + r.right + 1, colour);
    }
}

void CopyRows(const QImage& from, QImage& to) {
    const int w = std::min(from.width(), to.width());
    const int h = std::min(from.height(), to.height());
    if (w <= 0 || h <= 0) return;
    uchar* bits = to.bits();
    const qsizetype bpl = to.bytesPerLine();
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(from.constScanLine(y));
        std::copy(s, s + w, reinterpret_cast<QRgb*>(bits + y * bpl));
    }
}

}  // namespace platform
