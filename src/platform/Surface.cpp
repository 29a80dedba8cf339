/*
 * Draws lines, boxes, circles, text and fills into a 32-bit image held in memory, turning the
 * caller's coordinates into whole pixels first. Line, LineTo, Print and the shapes share a current
 * point, which each drawing call moves on for the next one. A kept picture can serve as the
 * background, which Cls paints back over the back colour. Methods that alter the image call
 * ImageChanged once the pixels are written.
 */
#include "platform/Surface.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "platform/SurfaceImpl.h"

namespace platform {

// In ToQFont this size comes to exactly 11 pixels: 8.25 * 96 / 72 = 11.
Font Font::Default() {
    return Font{"MS Sans Serif", 8.25, false};
}

QFont ToQFont(const Font& f) {
    const QStringList families = QFontDatabase::families();
    QString family = QString::fromStdString(f.name);
    if (!families.contains(family, Qt::CaseInsensitive)) {
        // An empty family leaves the choice to the toolkit, guided by the sans serif hint below.
        family = families.contains("DejaVu Sans") ? QString("DejaVu Sans") : QString();
    }
    QFont font;
    if (!family.isEmpty()) font.setFamily(family);
    font.setStyleHint(QFont::SansSerif);
    // Sizes are given for a 96 dpi screen; pixel sizes keep them the same whatever the X
    // server reports.
    font.setPixelSize(std::max(1, static_cast<int>(RoundHalfEven(f.points * 96.0 / 72.0))));
    font.setBold(f.bold);
    return font;
}

namespace {

// Painter on the image with every kind of smoothing off.
class ExactPainter : public QPainter {
public:
    explicit ExactPainter(QImage* img) : QPainter(img) {
        setRenderHint(QPainter::Antialiasing, false);
        setRenderHint(QPainter::TextAntialiasing, false);
        setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Source mode writes each colour as it is, without blending it with the pixel underneath.
        setCompositionMode(QPainter::CompositionMode_Source);
    }
};

QPen MakePen(Colour c, int width) {
    QPen pen(QColor(ToQRgb(c)));
    pen.setWidth(width);
    // A flat cap would leave out the end point of a line; the square cap keeps it for thin pens,
    // and wider ones get round ends.
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

}  // namespace

Surface::Surface() : impl_(std::make_unique<Impl>()) {
    // One pixel is the smallest size, here and in ResizeImage, so the image is never null and can
    // always be painted on.
    impl_->image = QImage(1, 1, QImage::Format_RGB32);
    impl_->image.fill(ToQRgb(backColor_));
    impl_->font = ToQFont(Font::Default());
}

Surface::~Surface() = default;

// Keeps the old content at the top left: growing adds back colour at the right and bottom,
// shrinking cuts off what no longer fits. An unchanged size returns early, without a copy or a
// change notice.
void Surface::ResizeImage(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (impl_->image.width() == w && impl_->image.height() == h) return;
    QImage fresh(w, h, QImage::Format_RGB32);
    fresh.fill(ToQRgb(backColor_));
    {
        ExactPainter p(&fresh);
        p.drawImage(0, 0, impl_->image);
    }
    impl_->image = fresh;
    ImageChanged();
}

// Unlike Cls, this leaves the current point alone and does not bring back the kept picture.
void Surface::FillImage(Colour c) {
    impl_->image.fill(ToQRgb(c));
    ImageChanged();
}

// Changing the back colour erases what was drawn, since Cls repaints the whole image.
void Surface::SetBackColor(Colour c) {
    backColor_ = c;
    Cls();
}

void Surface::SetFont(const Font& font) {
    impl_->font = ToQFont(font);
}

void Surface::Line(double x1, double y1, double x2, double y2) {
    Line(x1, y1, x2, y2, foreColor_);
}

void Surface::Line(double x1, double y1, double x2, double y2, Colour c) {
    const QPoint a(RoundHalfEven(ToPixels(x1)), RoundHalfEven(ToPixels(y1)));
    const QPoint b(RoundHalfEven(ToPixels(x2)), RoundHalfEven(ToPixels(y2)));
    {
        ExactPainter p(&impl_->image);
        p.setPen(MakePen(c, drawWidth_));
        // Ends that round to the same pixel are drawn as a point, so a very short line still
        // leaves a mark.
        if (a == b) {
            p.drawPoint(a);
        } else {
            p.drawLine(a, b);
        }
    }
    // The end is kept in the caller's units, not the rounded pixel, so a chain of LineTo calls
    // does not add up rounding errors.
    currentX_ = x2;
    currentY_ = y2;
    ImageChanged();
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
    // The corners may come in any order, and both belong to the box: pixels 2 to 5 across fill
    // four columns. The pen width plays no part.
    const QRect box(QPoint(std::min(ax, bx), std::min(ay, by)),
                    QPoint(std::max(ax, bx), std::max(ay, by)));
    {
        ExactPainter p(&impl_->image);
        p.fillRect(box, QColor(ToQRgb(c)));
    }
    currentX_ = x2;
    currentY_ = y2;
    ImageChanged();
}

void Surface::Circle(double x, double y, double radius) {
    Circle(x, y, radius, foreColor_);
}

void Surface::Circle(double x, double y, double radius, Colour c) {
    const QPointF centre(RoundHalfEven(ToPixels(x)), RoundHalfEven(ToPixels(y)));
    // Only the centre is rounded to a pixel; the radius keeps its fraction.
    const double r = ToPixels(radius);
    {
        ExactPainter p(&impl_->image);
        p.setPen(MakePen(c, drawWidth_));
        if (fillStyle_ == FillStyle::Solid) {
            p.setBrush(QColor(ToQRgb(fillColor_)));
        } else {
            p.setBrush(Qt::NoBrush);
        }
        p.drawEllipse(centre, r, r);
    }
    currentX_ = x;
    currentY_ = y;
    ImageChanged();
}

Colour Surface::Point(double x, double y) const {
    return PixelAt(RoundHalfEven(ToPixels(x)), RoundHalfEven(ToPixels(y)));
}

Colour Surface::PixelAt(int x, int y) const {
    const QImage& img = impl_->image;
    // Outside the image there is no pixel to read, so the caller gets kNoColour rather than an
    // error.
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return kNoColour;
    return FromQRgb(img.pixel(x, y));
}

void Surface::Cls() {
    if (impl_->hasPicture) {
        QImage& img = impl_->image;
        // The back colour goes down first because the kept picture may be smaller than the image,
        // for instance after ResizeImage has made it larger.
        img.fill(ToQRgb(backColor_));
        ExactPainter p(&img);
        p.drawImage(0, 0, impl_->picture);
    } else {
        impl_->image.fill(ToQRgb(backColor_));
    }
    currentX_ = 0;
    currentY_ = 0;
    ImageChanged();
}

void Surface::Print(const std::string& text) {
    QFontMetrics fm(impl_->font);
    const int x = RoundHalfEven(ToPixels(currentX_));
    const int y = RoundHalfEven(ToPixels(currentY_));
    {
        ExactPainter p(&impl_->image);
        // Text is laid over the image, so what is behind it still shows between the strokes.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setFont(impl_->font);
        p.setPen(QColor(ToQRgb(foreColor_)));
        // drawText wants the baseline, while the current point marks the top of the line: with y
        // at 10 and an ascent of 12 the baseline is at 22.
        p.drawText(x, y + fm.ascent(), QString::fromStdString(text));
    }
    // The next Print starts at the left edge, one line height lower.
    currentX_ = 0;
    currentY_ += FromPixels(fm.height());
    ImageChanged();
}

// Keeps a copy of the present image as the background for Cls; later drawing does not alter it.
void Surface::SetPictureToImage() {
    impl_->picture = impl_->image.copy();
    impl_->hasPicture = true;
}

// The image itself stays as it is until the next Cls, which then fills with the back colour alone.
void Surface::ClearPicture() {
    impl_->picture = QImage();
    impl_->hasPicture = false;
}

bool Surface::HasPicture() const {
    return impl_->hasPicture;
}

void Surface::Refresh() {
    RefreshNow();
}

void Surface::FloodFill(int x, int y, Colour border) {
    // Both bounds are inclusive, hence the last column and row rather than the width and height.
    FloodFill(x, y, border, PixelRect{0, 0, ImageWidth() - 1, ImageHeight() - 1});
}

// Scanline fill with an explicit stack of seeds: a whole field is a third of a million pixels,
// far too many for one call per pixel. A visited map keeps it finite when the fill colour is
// the colour being filled.
void Surface::FloodFill(int x, int y, Colour border, PixelRect bounds) {
    if (fillStyle_ != FillStyle::Solid) return;
    QImage& img = impl_->image;
    bounds.left = std::max(bounds.left, 0);
    bounds.top = std::max(bounds.top, 0);
    bounds.right = std::min(bounds.right, img.width() - 1);
    bounds.bottom = std::min(bounds.bottom, img.height() - 1);
    // The bounds have been cut to the image by now, so a start that passes this test can index
    // both the pixels and the visited map.
    if (x < bounds.left || x > bounds.right || y < bounds.top || y > bounds.bottom) return;

    const QRgb borderRgb = ToQRgb(border);
    const QRgb fillRgb = ToQRgb(fillColor_);
    const int bw = bounds.right - bounds.left + 1;
    const int bh = bounds.bottom - bounds.top + 1;
    std::vector<unsigned char> seen(static_cast<size_t>(bw) * bh, 0);
    auto row = [&](int yy) { return reinterpret_cast<QRgb*>(img.scanLine(yy)); };
    auto open = [&](int xx, int yy) {
        // The map covers only the bounds, so its index counts from their top left corner. The
        // colour test ignores the top byte, which holds no colour.
        return !seen[static_cast<size_t>(yy - bounds.top) * bw + (xx - bounds.left)] &&
               (row(yy)[xx] & 0xFFFFFF) != (borderRgb & 0xFFFFFF);
    };
    if (!open(x, y)) return;

    std::vector<std::pair<int, int>> stack;
    stack.emplace_back(x, y);
    bool changed = false;
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        // A pixel can be filled through another run after its seed was pushed, so each seed is
        // tested again when it is taken.
        if (!open(sx, sy)) continue;
        int l = sx;
        while (l > bounds.left && open(l - 1, sy)) --l;
        int r = sx;
        while (r < bounds.right && open(r + 1, sy)) ++r;
        QRgb* line = row(sy);
        unsigned char* mark = &seen[static_cast<size_t>(sy - bounds.top) * bw];
        for (int i = l; i <= r; ++i) {
            line[i] = fillRgb;
            mark[i - bounds.left] = 1;
        }
        changed = true;
        // One seed is enough for each open run above and below, as the run is widened both ways
        // when its seed is taken. With l = 2, r = 9 and a border pixel at 5 in the next row, seeds
        // go in at 2 and 6.
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < bounds.top || ny > bounds.bottom) continue;
            bool inRun = false;
            for (int i = l; i <= r; ++i) {
                if (open(i, ny)) {
                    if (!inRun) stack.emplace_back(i, ny);
                    inRun = true;
                } else {
                    inRun = false;
                }
            }
        }
    }
    if (changed) ImageChanged();
}

void Surface::BitBlt(int x, int y, int w, int h, const Surface& src, int sx, int sy) {
    const QImage& from = src.impl_->image;
    QImage& to = impl_->image;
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
    // At the right and bottom only the size shrinks. At the left and top the other corner must
    // move as well: x = 5, w = 10 and sx = -3 became x = 8, w = 7 and sx = 0 above.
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
    // Areas that do not overlap end up with a width or height of zero or less, and nothing is
    // copied or reported.
    if (w <= 0 || h <= 0) return;
    for (int j = 0; j < h; ++j) {
        const QRgb* s = reinterpret_cast<const QRgb*>(from.constScanLine(sy + j)) + sx;
        QRgb* d = reinterpret_cast<QRgb*>(to.scanLine(y + j)) + x;
        std::copy(s, s + w, d);
    }
    ImageChanged();
}

int Surface::ImageWidth() const {
    return impl_->image.width();
}
int Surface::ImageHeight() const {
    return impl_->image.height();
}

Picture ToPicture(const QImage& image) {
    // The loop below reads each row as 32-bit pixels, so an image in another format is converted
    // first.
    const QImage rgb = image.format() == QImage::Format_RGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    Picture pic;
    pic.width = rgb.width();
    pic.height = rgb.height();
    pic.pixels.reserve(static_cast<size_t>(pic.width) * pic.height);
    for (int y = 0; y < pic.height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < pic.width; ++x) pic.pixels.push_back(FromQRgb(line[x]));
    }
    return pic;
}

Picture Surface::Snapshot() const {
    return ToPicture(impl_->image);
}

// The image takes the size of the picture, which also becomes the background for Cls. An empty
// picture gives a single pixel of back colour, as the copying loops then do nothing. The current
// point stays where it was.
void Surface::LoadPicture(const Picture& picture) {
    QImage img(std::max(picture.width, 1), std::max(picture.height, 1), QImage::Format_RGB32);
    img.fill(ToQRgb(backColor_));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) img.setPixel(x, y, ToQRgb(picture.At(x, y)));
    }
    impl_->image = img;
    impl_->picture = img.copy();
    impl_->hasPicture = true;
    ImageChanged();
}

}  // namespace platform
