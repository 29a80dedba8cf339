// The surface's copies: from another surface, onto the screen, and in and out of plain
// pictures.
#include <QImage>
#include <QPainter>
#include <QRgb>
#include <algorithm>

#include "platform/surface/Surface.h"
#include "platform/surface/SurfaceImpl.h"

namespace platform {

void Surface::BitBlt(int x, int y, int w, int h, const Surface& src, int sx, int sy) {
    // A blank source is made into pixels too: a copy from a cleared surface is rare, and one
    // path for every copy keeps them alike.
    const QImage& from = src.impl_->Pixels();
    QImage& to = impl_->Pixels();
    // Clip against the source, then against the target, moving both corners together.
    if (sx < 0) {
        x -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        y -= sy;
        h += sy;
        sy = 0;
    }
    w = std::min(w, from.width() - sx);
    h = std::min(h, from.height() - sy);
    if (x < 0) {
        sx -= x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        h += y;
        y = 0;
    }
    w = std::min(w, to.width() - x);
    h = std::min(h, to.height() - y);
    if (w <= 0 || h <= 0) return;
    uchar* bits = to.bits();
    const qsizetype bpl = to.bytesPerLine();
    for (int j = 0; j < h; ++j) {
        const QRgb* s = reinterpret_cast<const QRgb*>(from.constScanLine(sy + j)) + sx;
        QRgb* d = reinterpret_cast<QRgb*>(bits + (y + j) * bpl) + x;
        std::copy(s, s + w, d);
    }
    Changed(PixelRect{x, y, x + w - 1, y + h - 1});
}

void DrawInBands(QPainter& p, QPoint at, const QImage& image, const QRect& source) {
    constexpr int kRows = 64;
    for (int top = source.top(); top <= source.bottom(); top += kRows) {
        const QRect band(source.left(), top, source.width(),
                         std::min(kRows, source.bottom() + 1 - top));
        p.drawImage(at + QPoint(0, top - source.top()), image, band);
    }
}

Picture Surface::Snapshot() const {
    if (impl_->blank) {
        Picture pic;
        pic.width = impl_->blankSize.width();
        pic.height = impl_->blankSize.height();
        pic.pixels.assign(static_cast<size_t>(pic.width) * pic.height,
                          FromQRgb(impl_->blankColour));
        return pic;
    }
    return ToPicture(impl_->image);
}

void Surface::LoadPicture(const Picture& picture) {
    QImage img;
    if (picture.Empty()) {
        // Nothing to show still leaves an image of at least one pixel in the background colour.
        img = QImage(std::max(picture.width, 1), std::max(picture.height, 1), QImage::Format_RGB32);
        img.fill(ToQRgb(backColor_));
    } else {
        img = ToQImage(picture);
    }
    impl_->image = img;
    impl_->blank = false;
    impl_->picture = img.copy();
    impl_->hasPicture = true;
    ChangedWhole();
}

}  // namespace platform
