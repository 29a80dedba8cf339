// The surface's copies: from another surface, onto the screen, and in and out of plain
// pictures.
#include <QImage>
#include <QPainter>
#include <QRgb>
#include <algorithm>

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

// Copies the `source` part of an image to `at` on a painter, in bands of a few dozen rows: the
// painter splits a copy of more rows over the toolkit's thread pool, whose threads then stay
// for the whole run, for a copy that one thread does in a moment.
void DrawInBands(QPainter& p, QPoint at, const QImage& image, const QRect& source) {
    constexpr int kRows = 64;
    for (int top = source.top(); top <= source.bottom(); top += kRows) {
        const QRect band(source.left(), top, source.width(),
                         std::min(kRows, source.bottom() + 1 - top));
        p.drawImage(at + QPoint(0, top - source.top()), image, band);
    }
}

}  // namespace

void Surface::Impl::PaintOnto(QPainter& p, QPoint at, const QRect& source) const {
    if (blank_) {
        p.fillRect(QRect(at, source.size()), QColor(blankColour_));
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
