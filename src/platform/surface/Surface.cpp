/*
 * Draws lines, boxes, circles and text into the image that impl_ holds. Each shape takes the same
 * path: its position is turned into whole pixels, its pixels are written from a stamp, by a direct
 * fill or by the painter's way, and the touched rectangle then goes to Changed. Changed has to
 * come after the pixels are written, since it may pass the news on at once through ImageChanged.
 * The shapes also share a current point, kept in the caller's units: LineTo and Print start from
 * it, and every drawing call leaves it at a new place.
 */
#include "platform/surface/Surface.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/surface/Glyphs.h"
#include "platform/surface/HeldAreas.h"
#include "platform/surface/Painter.h"
#include "platform/surface/Raster.h"
#include "platform/surface/RoundLines.h"
#include "platform/surface/Stamps.h"
#include "platform/surface/SurfaceImpl.h"

namespace platform {

Surface::Surface() : impl_(std::make_unique<Impl>()) {
    // Blank from the start: a box is given its size before its colour, and neither needs pixels.
    impl_->MakeBlank(QSize(1, 1), ToQRgb(backColor_));
    SetFont(Font::Default());
}

Surface::~Surface() = default;

void Surface::Changed(PixelRect r) {
    // Clipped first, so callers may pass a generous rectangle, and a change wholly outside the
    // image is not reported at all.
    r = ClippedTo(impl_->Size(), r);
    if (IsEmpty(r)) return;
    // While the hold count is above zero the area is offered to held_ first; ImageChanged is
    // called only if Take declines it.
    if (held_ && held_->count > 0 && held_->Take(r)) return;
    ImageChanged(r);
}

void Surface::ChangedWhole() {
    Changed(ImageRect());
}

void Surface::ReleaseImage() {
    impl_->MakeBlank(QSize(1, 1), ToQRgb(backColor_));
}

void Surface::ResizeImage(int w, int h) {
    const QSize size(std::max(w, 1), std::max(h, 1));
    // An unchanged size keeps the pixels and reports nothing. The comparison uses the raised size,
    // so asking for 0 x 5 on a 1 x 5 image also ends here.
    if (impl_->Size() == size) return;
    impl_->Resize(size, ToQRgb(backColor_));
    ChangedWhole();
}

void Surface::FillImage(Colour c) {
    FillImage(c, ImageRect());
}

void Surface::FillImage(Colour c, PixelRect part) {
    part = ClippedTo(impl_->Size(), part);
    if (IsEmpty(part)) return;
    impl_->Fill(part, ToQRgb(c));
    Changed(part);
}

void Surface::SetBackColor(Colour c) {
    // Set before Cls, which clears with backColor_ and also puts the current point back to (0, 0).
    backColor_ = c;
    Cls();
}

void Surface::SetFont(const Font& font) {
    impl_->SetFont(ToQFont(font));
}

void Surface::Line(double x1, double y1, double x2, double y2) {
    Line(x1, y1, x2, y2, foreColor_);
}

void Surface::Line(double x1, double y1, double x2, double y2, Colour c) {
    // Both ends are rounded before the difference is taken, so dx and dy are whole numbers that
    // can serve as the stamp's key.
    const QPoint a(RoundHalfEven(ToPixels(x1)), RoundHalfEven(ToPixels(y1)));
    const QPoint b(RoundHalfEven(ToPixels(x2)), RoundHalfEven(ToPixels(y2)));
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    // The limit holds for each axis by itself: (13, 13) may use a stamp, (14, 0) may not.
    const Stamp* stamp = std::abs(dx) <= kLineStampReach && std::abs(dy) <= kLineStampReach
                             ? LineStamp(dx, dy, drawWidth_)
                             : nullptr;
    // The painter clips a line before it draws it, which can move its pixels at the edge: a
    // stamp stands in only for a line that lies wholly inside the image.
    if (stamp && !Contains(ImageRect(), Offset(stamp->bounds, a.x(), a.y()))) stamp = nullptr;
    // Sorted, so that the direction of drawing does not matter: from (40, 7) to (10, 7) gives
    // columns 10 to 40 of row 7, 31 pixels. This is the box of the two ends only; a wider pen
    // covers more.
    const PixelRect run{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                        std::max(a.y(), b.y())};
    if (stamp) {
        stamp->Draw(impl_->Pixels(), a.x(), a.y(), ToQRgb(c));
        Changed(Offset(stamp->bounds, a.x(), a.y()));
    } else if (drawWidth_ == 1 && (dx == 0) != (dy == 0) && Contains(ImageRect(), run)) {
        // A one-pixel line along a row or a column is every pixel from one end to the other,
        // both ends included, as the painter draws it at any length; the bevels are dozens of
        // these on every paint, too long for stamps, and a painter for each costs far more.
        FillPixels(impl_->Pixels(), run, ToQRgb(c));
        Changed(run);
    } else {
        // The hill's long lines and whatever else is too long for a stamp.
        DrawPenLine(impl_->Pixels(), a, b, drawWidth_, ToQRgb(c));
        // The pen spreads round the line by about half its width, so this margin errs on the large
        // side: width 4 widens the box by 6 on each side.
        const int reach = drawWidth_ + 2;
        Changed(
            PixelRect{run.left - reach, run.top - reach, run.right + reach, run.bottom + reach});
    }
    // The unrounded values are kept, so a chain of LineTo calls does not add up rounding errors.
    currentX_ = x2;
    currentY_ = y2;
}

void Surface::LineTo(double x2, double y2) {
    Line(currentX_, currentY_, x2, y2, foreColor_);
}

void Surface::LineTo(double x2, double y2, Colour c) {
    Line(currentX_, currentY_, x2, y2, c);
}

void Surface::FilledBox(double x1, double y1, double x2, double y2) {
    FilledBox(x1, y1, x2, y2, foreColor_);
}

void Surface::FilledBox(double x1, double y1, double x2, double y2, Colour c) {
    const int ax = RoundHalfEven(ToPixels(x1)), ay = RoundHalfEven(ToPixels(y1));
    const int bx = RoundHalfEven(ToPixels(x2)), by = RoundHalfEven(ToPixels(y2));
    QImage& img = impl_->Pixels();
    // The corners may come in either order and both belong to the box: from 5 to 3 covers three
    // columns. A box wholly outside paints nothing but still moves the current point.
    const PixelRect box = ClippedTo(img.size(), PixelRect{std::min(ax, bx), std::min(ay, by),
                                                          std::max(ax, bx), std::max(ay, by)});
    if (!IsEmpty(box)) {
        FillPixels(img, box, ToQRgb(c));
        Changed(box);
    }
    currentX_ = x2;
    currentY_ = y2;
}

void Surface::Circle(double x, double y, double radius) {
    Circle(x, y, radius, foreColor_);
}

void Surface::Circle(double x, double y, double radius, Colour c) {
    // Only the centre is rounded, as a stamp needs a whole-pixel place. The radius keeps its
    // fraction and is part of the stamp's key, so 2.25 and 2.5 are two shapes.
    const int cx = RoundHalfEven(ToPixels(x)), cy = RoundHalfEven(ToPixels(y));
    const double r = ToPixels(radius);
    const bool filled = fillStyle_ == FillStyle::Solid;
    const DiscStamps* stamps =
        r >= 0 && r <= kDiscStampReach ? DiscStamp(r, drawWidth_, filled) : nullptr;
    if (stamps) {
        // The fill first, then the outline over it, as the painter draws them.
        if (filled) stamps->inside.Draw(impl_->Pixels(), cx, cy, ToQRgb(fillColor_));
        stamps->outline.Draw(impl_->Pixels(), cx, cy, ToQRgb(c));
        Changed(Offset(Union(stamps->outline.bounds, stamps->inside.bounds), cx, cy));
    } else {
        {
            // The inner block ends the painter before Changed is called, so nobody is told of an
            // image that is still being painted on.
            ExactPainter p(&impl_->Pixels());
            p.setPen(MakePen(c, drawWidth_));
            p.setBrush(filled ? QBrush(QColor(ToQRgb(fillColor_))) : QBrush(Qt::NoBrush));
            p.drawEllipse(QPointF(cx, cy), r, r);
        }
        const int reach = static_cast<int>(std::ceil(std::fabs(r))) + drawWidth_ + 2;
        Changed(PixelRect{cx - reach, cy - reach, cx + reach, cy + reach});
    }
    currentX_ = x;
    currentY_ = y;
}

Colour Surface::Point(double x, double y) const {
    return PixelAt(RoundHalfEven(ToPixels(x)), RoundHalfEven(ToPixels(y)));
}

Colour Surface::PixelAt(int x, int y) const {
    // Checked before the read: a point outside the image gives kNoColour and touches no pixel.
    if (!Contains(ImageRect(), x, y)) return kNoColour;
    return FromQRgb(impl_->At(x, y));
}

void Surface::Cls() {
    impl_->Clear(ToQRgb(backColor_));
    currentX_ = 0;
    currentY_ = 0;
    ChangedWhole();
}

void Surface::Print(const std::string& text) {
    const int x = RoundHalfEven(ToPixels(currentX_));
    const int y = RoundHalfEven(ToPixels(currentY_));
    const QRgb colour = ToQRgb(foreColor_);
    const bool readout = IsReadoutText(text);
    PixelRect touched;
    // The stamps are tried only for text that IsReadoutText accepts. If they answer false, the
    // painter draws the whole text, and touched is not used.
    if (readout && PrintFromStamps(impl_->Pixels(), impl_->ReadoutGlyphs(), text, x, y,
                                   ToQRgb(backColor_), colour, touched)) {
        Changed(touched);
    } else {
        const QString s = QString::fromStdString(text);
        {
            ExactPainter p(&impl_->Pixels());
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setFont(impl_->TextFont());
            p.setPen(QColor(colour));
            // The current point is the top of the text, but drawText wants the baseline: y = 10
            // with an ascent of 12 draws at 22.
            p.drawText(x, y + impl_->FontAscent(), s);
        }
        const QRect box = QFontMetrics(impl_->TextFont()).boundingRect(s);
        // One font height of margin on each side allows for glyphs that reach past their box. With
        // x = 20, a box from -2 to 50 and height 15, columns 3 to 85 are reported.
        const int reach = impl_->FontHeight();
        Changed(PixelRect{x + std::min(box.left(), 0) - reach, y - reach, x + box.right() + reach,
                          y + 2 * reach});
    }
    // Ends the line: the next Print starts at the left edge one font height lower, converted back
    // from pixels to the caller's units.
    currentX_ = 0;
    currentY_ += FromPixels(impl_->FontHeight());
}

void Surface::SetPictureToImage() {
    impl_->KeepAsPicture();
}

void Surface::ClearPicture() {
    impl_->DropPicture();
}

void Surface::Refresh() {
    RefreshNow();
}

int Surface::ImageWidth() const {
    return impl_->Size().width();
}
int Surface::ImageHeight() const {
    return impl_->Size().height();
}
PixelRect Surface::ImageRect() const {
    return WholeOf(impl_->Size());
}

}  // namespace platform
