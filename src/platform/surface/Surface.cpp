#include "platform/surface/Surface.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/surface/SurfaceImpl.h"

namespace platform {

Font Font::Default() {
    return Font{"MS Sans Serif", 8.25, false};
}

namespace {

// The family this machine has for a wished-for name. Every surface and caption asks, with a
// handful of names; the answer is kept, since the list of families is rebuilt on every look-up.
const QString& FamilyFor(const std::string& name) {
    static std::map<std::string, QString> chosen;
    auto it = chosen.find(name);
    if (it == chosen.end()) {
        const QStringList families = QFontDatabase::families();
        QString family = QString::fromStdString(name);
        if (!families.contains(family, Qt::CaseInsensitive)) {
            family = families.contains("DejaVu Sans") ? QString("DejaVu Sans") : QString();
        }
        it = chosen.emplace(name, family).first;
    }
    return it->second;
}

}  // namespace

QFont ToQFont(const Font& f) {
    const QString& family = FamilyFor(f.name);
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
        setCompositionMode(QPainter::CompositionMode_Source);
    }
};

QPen MakePen(Colour c, int width) {
    QPen pen(QColor(ToQRgb(c)));
    pen.setWidth(width);
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

constexpr QRgb kScratchBack = 0xFF000000u;
constexpr QRgb kScratchBrush = 0xFF0000FFu;
constexpr QRgb kScratchPen = 0xFFFF0000u;

// The pixels of `colour` in a scratch image, as a stamp relative to (ox, oy). A shape that
// reaches the scratch image's edge may have been cut off there: no stamp then.
std::optional<Stamp> StampOf(const QImage& scratch, QRgb colour, int ox, int oy) {
    Stamp stamp;
    stamp.bounds = PixelRect{0, 0, -1, -1};
    bool any = false;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            if (line[x] != colour) continue;
            if (x == 0 || y == 0 || x == scratch.width() - 1 || y == scratch.height() - 1)
                return std::nullopt;
            int r = x;
            while (r + 1 < scratch.width() && line[r + 1] == colour) ++r;
            stamp.runs.push_back({y - oy, x - ox, r - ox});
            if (!any) stamp.bounds = PixelRect{x - ox, y - oy, r - ox, y - oy};
            any = true;
            stamp.bounds.left = std::min(stamp.bounds.left, x - ox);
            stamp.bounds.right = std::max(stamp.bounds.right, r - ox);
            stamp.bounds.bottom = y - oy;
            x = r;
        }
    }
    return stamp;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.right < a.left) return b;
    if (b.right < b.left) return a;
    return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom)};
}

PixelRect Offset(const PixelRect& r, int x, int y) {
    return PixelRect{r.left + x, r.top + y, r.right + x, r.bottom + y};
}

bool IsEmpty(const PixelRect& r) {
    return r.right < r.left || r.bottom < r.top;
}

// What of `r` lies inside an image of `size`; empty where nothing does.
PixelRect ClippedTo(QSize size, const PixelRect& r) {
    return PixelRect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, size.width() - 1),
                     std::min(r.bottom, size.height() - 1)};
}
PixelRect ClippedTo(const QImage& image, const PixelRect& r) {
    return ClippedTo(image.size(), r);
}

// Writes one colour to every pixel of `r`, which lies inside the image.
void FillPixels(QImage& image, const PixelRect& r, QRgb colour) {
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    for (int y = r.top; y <= r.bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + y * bpl);
        std::fill(line + r.left, line + r.right + 1, colour);
    }
}

// A line between two whole pixels is the same shape wherever it lies; short ones (the barrels)
// are kept as stamps, drawn once by the painter.
constexpr int kLineStampReach = 32;

struct LineKey {
    int dx, dy, width;
    bool operator<(const LineKey& o) const {
        return std::tie(dx, dy, width) < std::tie(o.dx, o.dy, o.width);
    }
};

const Stamp* LineStamp(int dx, int dy, int width) {
    static std::map<LineKey, std::optional<Stamp>> cache;
    const LineKey key{dx, dy, width};
    auto it = cache.find(key);
    if (it == cache.end()) {
        const int pad = width + 3;
        QImage scratch(std::abs(dx) + 2 * pad + 1, std::abs(dy) + 2 * pad + 1,
                       QImage::Format_RGB32);
        scratch.fill(kScratchBack);
        const QPoint a(pad + std::max(0, -dx), pad + std::max(0, -dy));
        const QPoint b = a + QPoint(dx, dy);
        {
            ExactPainter p(&scratch);
            p.setPen(MakePen(FromQRgb(kScratchPen), width));
            if (a == b) {
                p.drawPoint(a);
            } else {
                p.drawLine(a, b);
            }
        }
        it = cache.emplace(key, StampOf(scratch, kScratchPen, a.x(), a.y())).first;
    }
    return it->second ? &*it->second : nullptr;
}

// A disc at a whole-pixel centre is the same shape wherever it lies: the shell's discs and the
// crater are kept as two stamps each, the outline and what the fill shows inside it.
constexpr double kDiscStampReach = 64;

struct DiscKey {
    double radius;
    int width;
    bool filled;
    bool operator<(const DiscKey& o) const {
        return std::tie(radius, width, filled) < std::tie(o.radius, o.width, o.filled);
    }
};
struct DiscStamps {
    Stamp outline, inside;
};

const DiscStamps* DiscStamp(double radius, int width, bool filled) {
    static std::map<DiscKey, std::optional<DiscStamps>> cache;
    const DiscKey key{radius, width, filled};
    auto it = cache.find(key);
    if (it == cache.end()) {
        const int half = static_cast<int>(std::ceil(radius)) + width + 3;
        QImage scratch(2 * half + 1, 2 * half + 1, QImage::Format_RGB32);
        scratch.fill(kScratchBack);
        {
            ExactPainter p(&scratch);
            p.setPen(MakePen(FromQRgb(kScratchPen), width));
            p.setBrush(filled ? QBrush(QColor(kScratchBrush)) : QBrush(Qt::NoBrush));
            p.drawEllipse(QPointF(half, half), radius, radius);
        }
        std::optional<DiscStamps> stamps;
        auto outline = StampOf(scratch, kScratchPen, half, half);
        auto inside = StampOf(scratch, kScratchBrush, half, half);
        if (outline && inside) stamps = DiscStamps{std::move(*outline), std::move(*inside)};
        it = cache.emplace(key, std::move(stamps)).first;
    }
    return it->second ? &*it->second : nullptr;
}

bool IsReadoutCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == ',' || c == ' ';
}

}  // namespace

// The readout's characters, each drawn alone, in one colour on one background, at every
// sub-pixel offset it falls on. These characters neither kern nor join, so a line of them is
// the characters one after another at their advances, exactly as the painter lays the line
// out; where the painter blends a character's edges into the background, the blended colours
// are kept.
struct GlyphPixel {
    int dx, dy;
    QRgb colour;
};
struct GlyphStamp {
    std::vector<GlyphPixel> pixels;  // relative to the pen's whole pixel and the line's top
    PixelRect bounds{0, 0, -1, -1};
};

struct Glyphs {
    QFont font;
    int ascent = 0;
    int height = 0;
    int advance64[128] = {};  // in 64ths of a pixel, the painter's own unit
    std::map<std::tuple<char, int, QRgb, QRgb>, GlyphStamp> stamps;

    const GlyphStamp& Of(char c, int fraction64, QRgb back, QRgb fore) {
        auto it = stamps.find({c, fraction64, back, fore});
        if (it == stamps.end()) {
            const int pad = height + 4;
            QImage scratch(3 * pad, 3 * pad, QImage::Format_RGB32);
            scratch.fill(back);
            {
                ExactPainter p(&scratch);
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
                p.setFont(font);
                p.setPen(QColor(fore));
                p.drawText(QPointF(pad + fraction64 / 64.0, pad + ascent), QString(QChar(c)));
            }
            GlyphStamp stamp;
            for (int y = 0; y < scratch.height(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
                for (int x = 0; x < scratch.width(); ++x) {
                    if (line[x] == back) continue;
                    stamp.pixels.push_back({x - pad, y - pad, line[x]});
                    stamp.bounds =
                        Union(stamp.bounds, PixelRect{x - pad, y - pad, x - pad, y - pad});
                }
            }
            it = stamps.emplace(std::tuple{c, fraction64, back, fore}, std::move(stamp)).first;
        }
        return it->second;
    }
};

Glyphs& GlyphsOf(const QFont& font) {
    static std::map<QString, std::unique_ptr<Glyphs>> cache;
    auto& g = cache[font.key()];
    if (!g) {
        g = std::make_unique<Glyphs>();
        g->font = font;
        const QFontMetricsF fm(font);
        g->ascent = QFontMetrics(font).ascent();
        g->height = QFontMetrics(font).height();
        for (int c = 0; c < 128; ++c) {
            if (IsReadoutCharacter(static_cast<char>(c)))
                g->advance64[c] =
                    static_cast<int>(std::lround(fm.horizontalAdvance(QChar(c)) * 64));
        }
    }
    return *g;
}

// Writes a line of readout characters from their stamps, and says so; or writes nothing and
// says no, where the stamps would not give the painter's pixels: a character over anything but
// the plain background, or two characters whose edges meet in one pixel.
static bool PrintFromStamps(QImage& image, Glyphs& glyphs, const std::string& text, int x, int y,
                            QRgb back, QRgb fore, PixelRect& touched) {
    struct Placed {
        const GlyphStamp* stamp;
        int x;
    };
    Placed placed[64];
    if (text.size() > std::size(placed)) return false;
    const int w = image.width(), h = image.height();
    int pen64 = 0, count = 0;
    touched = PixelRect{0, 0, -1, -1};
    for (char c : text) {
        const int whole = pen64 >> 6;  // the painter's floor of a position in 64ths
        const GlyphStamp& stamp = glyphs.Of(c, pen64 & 63, back, fore);
        placed[count++] = {&stamp, x + whole};
        touched = Union(touched, Offset(stamp.bounds, x + whole, y));
        pen64 += glyphs.advance64[static_cast<unsigned char>(c)];
    }
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    // Visits the pixels of character i that lie in the image, while f says go on.
    auto visit = [&](int i, auto&& f) {
        for (const GlyphPixel& g : placed[i].stamp->pixels) {
            const int px = placed[i].x + g.dx, py = y + g.dy;
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            if (!f(reinterpret_cast<QRgb*>(bits + py * bpl) + px, g.colour)) return false;
        }
        return true;
    };
    // First look: each character's pixels must all be background, and are then marked with a
    // value no pixel of the image has (its alpha is 0), so that a later character that shares
    // one finds it taken.
    const QRgb marked = ~back;
    int clean = 0;
    for (; clean < count; ++clean) {
        if (!visit(clean, [&](QRgb* p, QRgb) { return *p == back; })) break;
        visit(clean, [&](QRgb* p, QRgb) { return (*p = marked, true); });
    }
    for (int i = 0; i < count; ++i) {
        if (i < clean && clean < count) visit(i, [&](QRgb* p, QRgb) { return (*p = back, true); });
        if (clean == count) visit(i, [&](QRgb* p, QRgb colour) { return (*p = colour, true); });
    }
    return clean == count;
}

void Stamp::Draw(QImage& image, int x, int y, QRgb colour) const {
    const int w = image.width(), h = image.height();
    if (runs.empty() || x + bounds.right < 0 || x + bounds.left >= w || y + bounds.bottom < 0 ||
        y + bounds.top >= h) {
        return;
    }
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    for (const Run& r : runs) {
        const int yy = y + r.dy;
        if (yy < 0 || yy >= h) continue;
        const int x0 = std::max(x + r.x0, 0), x1 = std::min(x + r.x1, w - 1);
        if (x0 > x1) continue;
        auto* line = reinterpret_cast<QRgb*>(bits + yy * bpl);
        std::fill(line + x0, line + x1 + 1, colour);
    }
}

Surface::Surface() : impl_(std::make_unique<Impl>()) {
    // Blank from the start: a box is given its size before its colour, and neither needs pixels.
    impl_->MakeBlank(QSize(1, 1), ToQRgb(backColor_));
    SetFont(Font::Default());
}

Surface::~Surface() = default;

void Surface::Changed(PixelRect r) {
    r = ClippedTo(impl_->Size(), r);
    if (!IsEmpty(r)) ImageChanged(r);
}

void Surface::ChangedWhole() {
    Changed(PixelRect{0, 0, impl_->Size().width() - 1, impl_->Size().height() - 1});
}

// Copies what both images share, row by row, into `to`.
static void CopyRows(const QImage& from, QImage& to) {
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

void Surface::ResizeImage(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (impl_->Size() == QSize(w, h)) return;
    if (impl_->blank && impl_->blankColour == ToQRgb(backColor_)) {
        impl_->blankSize = QSize(w, h);  // still all the one colour
    } else {
        QImage fresh(w, h, QImage::Format_RGB32);
        fresh.fill(ToQRgb(backColor_));
        CopyRows(impl_->Pixels(), fresh);
        impl_->image = fresh;
    }
    ChangedWhole();
}

void Surface::FillImage(Colour c) {
    FillImage(c, PixelRect{0, 0, impl_->Size().width() - 1, impl_->Size().height() - 1});
}

// The window surface is filled at every paint, and only where the paint shows it: pixels it
// already has are kept and filled in place. Making them anew cost a fresh block of memory at
// every paint, and filling all of them cost a 1.9 MB write for a status line's few pixels.
void Surface::FillImage(Colour c, PixelRect part) {
    const QSize size = impl_->Size();
    part = ClippedTo(size, part);
    if (IsEmpty(part)) return;
    const QRgb colour = ToQRgb(c);
    const bool whole = part.left == 0 && part.top == 0 && part.right == size.width() - 1 &&
                       part.bottom == size.height() - 1;
    if (impl_->blank && (whole || impl_->blankColour == colour)) {
        impl_->blankColour = colour;
    } else {
        FillPixels(impl_->Pixels(), part, colour);
    }
    Changed(part);
}

void Surface::SetBackColor(Colour c) {
    backColor_ = c;
    Cls();
}

void Surface::SetFont(const Font& font) {
    impl_->font = ToQFont(font);
    impl_->glyphs = &GlyphsOf(impl_->font);
    impl_->fontAscent = impl_->glyphs->ascent;
    impl_->fontHeight = impl_->glyphs->height;
}

void Surface::Line(double x1, double y1, double x2, double y2) {
    Line(x1, y1, x2, y2, foreColor_);
}

void Surface::Line(double x1, double y1, double x2, double y2, Colour c) {
    const QPoint a(RoundHalfEven(ToPixels(x1)), RoundHalfEven(ToPixels(y1)));
    const QPoint b(RoundHalfEven(ToPixels(x2)), RoundHalfEven(ToPixels(y2)));
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    const Stamp* stamp = std::abs(dx) <= kLineStampReach && std::abs(dy) <= kLineStampReach
                             ? LineStamp(dx, dy, drawWidth_)
                             : nullptr;
    // The painter clips a line before it draws it, which can move its pixels at the edge: a
    // stamp stands in only for a line that lies wholly inside the image.
    if (stamp) {
        const PixelRect at = Offset(stamp->bounds, a.x(), a.y());
        if (at.left < 0 || at.top < 0 || at.right >= impl_->Size().width() ||
            at.bottom >= impl_->Size().height())
            stamp = nullptr;
    }
    const PixelRect run{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                        std::max(a.y(), b.y())};
    if (stamp) {
        stamp->Draw(impl_->Pixels(), a.x(), a.y(), ToQRgb(c));
        Changed(Offset(stamp->bounds, a.x(), a.y()));
    } else if (drawWidth_ == 1 && (dx == 0) != (dy == 0) && run.left >= 0 && run.top >= 0 &&
               run.right < impl_->Size().width() && run.bottom < impl_->Size().height()) {
        // A one-pixel line along a row or a column is every pixel from one end to the other,
        // both ends included, as the painter draws it at any length; the bevels are dozens of
        // these on every paint, too long for stamps, and a painter for each costs far more.
        const QRgb colour = ToQRgb(c);
        QImage& img = impl_->Pixels();
        uchar* const bits = img.bits();
        const qsizetype bpl = img.bytesPerLine();
        for (int y = run.top; y <= run.bottom; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(bits + y * bpl);
            std::fill(line + run.left, line + run.right + 1, colour);
        }
        Changed(run);
    } else {
        {
            ExactPainter p(&impl_->Pixels());
            p.setPen(MakePen(c, drawWidth_));
            if (a == b) {
                p.drawPoint(a);
            } else {
                p.drawLine(a, b);
            }
        }
        const int reach = drawWidth_ + 2;
        Changed(
            PixelRect{run.left - reach, run.top - reach, run.right + reach, run.bottom + reach});
    }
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
    const PixelRect box = ClippedTo(
        img, PixelRect{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)});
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
    const QImage& img = impl_->image;
    if (x < 0 || y < 0 || x >= impl_->Size().width() || y >= impl_->Size().height())
        return kNoColour;
    if (impl_->blank) return FromQRgb(impl_->blankColour);
    return FromQRgb(reinterpret_cast<const QRgb*>(img.constScanLine(y))[x]);
}

void Surface::Cls() {
    // A surface with pixels keeps them and is filled in place: the readout box is cleared on
    // every step of a flight, and making its pixels anew each time costs more than the fill.
    if (impl_->blank && !impl_->hasPicture) {
        impl_->blankColour = ToQRgb(backColor_);
    } else {
        QImage& img = impl_->Pixels();
        img.fill(ToQRgb(backColor_));
        if (impl_->hasPicture) CopyRows(impl_->picture, img);
    }
    currentX_ = 0;
    currentY_ = 0;
    ChangedWhole();
}

void Surface::Print(const std::string& text) {
    const int x = RoundHalfEven(ToPixels(currentX_));
    const int y = RoundHalfEven(ToPixels(currentY_));
    const QRgb colour = ToQRgb(foreColor_);
    const bool readout =
        std::all_of(text.begin(), text.end(), [](char c) { return IsReadoutCharacter(c); });
    PixelRect touched;
    if (readout && PrintFromStamps(impl_->Pixels(), *impl_->glyphs, text, x, y, ToQRgb(backColor_),
                                   colour, touched)) {
        Changed(touched);
    } else {
        const QString s = QString::fromStdString(text);
        {
            ExactPainter p(&impl_->Pixels());
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            p.setFont(impl_->font);
            p.setPen(QColor(colour));
            p.drawText(x, y + impl_->fontAscent, s);
        }
        const QRect box = QFontMetrics(impl_->font).boundingRect(s);
        const int reach = impl_->fontHeight;
        Changed(PixelRect{x + std::min(box.left(), 0) - reach, y - reach, x + box.right() + reach,
                          y + 2 * reach});
    }
    currentX_ = 0;
    currentY_ += FromPixels(impl_->fontHeight);
}

void Surface::SetPictureToImage() {
    impl_->picture = impl_->Pixels().copy();
    impl_->hasPicture = true;
}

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
    FloodFill(x, y, border, PixelRect{0, 0, ImageWidth() - 1, ImageHeight() - 1});
}

namespace {

// The fill proper over raw rows, after Heckbert's seed fill: a stack of spans already painted,
// each with the direction in which its neighbour row still has to be looked at, so that every
// row is read about once. `Remember` keeps a map of painted pixels, needed only when painted
// pixels are not border pixels themselves.
template <bool Remember>
PixelRect SeedFill(uchar* bits, qsizetype bpl, const PixelRect& b, int x, int y, QRgb border,
                   QRgb fill) {
    constexpr QRgb kRgb = 0xFFFFFFu;
    const int bw = b.right - b.left + 1;
    std::vector<unsigned char> seen;
    if constexpr (Remember) seen.assign(static_cast<size_t>(bw) * (b.bottom - b.top + 1), 0);
    QRgb* line = nullptr;
    unsigned char* mark = nullptr;
    auto enter = [&](int yy) {
        line = reinterpret_cast<QRgb*>(bits + yy * bpl);
        if constexpr (Remember) mark = seen.data() + static_cast<size_t>(yy - b.top) * bw - b.left;
    };
    auto open = [&](int xx) {
        if constexpr (Remember) {
            return (line[xx] & kRgb) != border && !mark[xx];
        } else {
            return (line[xx] & kRgb) != border;
        }
    };
    auto paint = [&](int xx) {
        line[xx] = fill;
        if constexpr (Remember) mark[xx] = 1;
    };

    struct Span {
        int y, x1, x2, dy;  // painted row y - dy from x1 to x2; row y is to be looked at
    };
    // One stack for every fill: the tank erase runs twice a step and need not allocate.
    static std::vector<Span> stack;
    stack.clear();
    auto push = [&](int yy, int x1, int x2, int dy) {
        if (yy + dy >= b.top && yy + dy <= b.bottom) stack.push_back({yy, x1, x2, dy});
    };
    PixelRect touched{x, y, x, y};
    push(y, x, x, 1);
    push(y + 1, x, x, -1);
    while (!stack.empty()) {
        Span s = stack.back();
        stack.pop_back();
        const int row = s.y + s.dy;
        enter(row);
        int xx = s.x1;
        while (xx >= b.left && open(xx)) paint(xx--);
        int l;
        bool running = xx < s.x1;  // a run under the span's left end, painted up to there
        if (running) {
            l = xx + 1;
            if (l < s.x1) push(row, l, s.x1 - 1, -s.dy);  // the run leaks out to the left
            xx = s.x1 + 1;
        } else {
            // Nothing open under the span's left end: look for the first open pixel under it.
            for (++xx; xx <= s.x2 && !open(xx); ++xx) {
            }
            l = xx;
        }
        while (running || xx <= s.x2) {
            running = false;
            while (xx <= b.right && open(xx)) paint(xx++);
            if (xx > l) {
                push(row, l, xx - 1, s.dy);
                if (xx > s.x2 + 1) push(row, s.x2 + 1, xx - 1, -s.dy);  // leaks to the right
                touched.left = std::min(touched.left, l);
                touched.right = std::max(touched.right, xx - 1);
                touched.top = std::min(touched.top, row);
                touched.bottom = std::max(touched.bottom, row);
            }
            for (++xx; xx <= s.x2 && !open(xx); ++xx) {
            }
            l = xx;
        }
    }
    return touched;
}

}  // namespace

// Fills over the raw rows with an explicit stack of spans: a whole field is a third of a million
// pixels, far too many for a call or a recursion per pixel. Where the fill colour is the border
// colour, painted pixels are border pixels and stop the fill by themselves; only a fill of
// another colour needs to remember where it has been.
void Surface::FloodFill(int x, int y, Colour border, PixelRect bounds) {
    if (fillStyle_ != FillStyle::Solid) return;
    QImage& img = impl_->Pixels();
    bounds.left = std::max(bounds.left, 0);
    bounds.top = std::max(bounds.top, 0);
    bounds.right = std::min(bounds.right, img.width() - 1);
    bounds.bottom = std::min(bounds.bottom, img.height() - 1);
    if (x < bounds.left || x > bounds.right || y < bounds.top || y > bounds.bottom) return;

    constexpr QRgb kRgb = 0xFFFFFFu;
    const QRgb borderRgb = ToQRgb(border) & kRgb;
    const QRgb fillRgb = ToQRgb(fillColor_);
    uchar* const bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    if ((reinterpret_cast<const QRgb*>(bits + y * bpl)[x] & kRgb) == borderRgb) return;
    const PixelRect touched = (fillRgb & kRgb) == borderRgb
                                  ? SeedFill<false>(bits, bpl, bounds, x, y, borderRgb, fillRgb)
                                  : SeedFill<true>(bits, bpl, bounds, x, y, borderRgb, fillRgb);
    Changed(touched);
}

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

int Surface::ImageWidth() const {
    return impl_->Size().width();
}
int Surface::ImageHeight() const {
    return impl_->Size().height();
}

void DrawInBands(QPainter& p, QPoint at, const QImage& image, const QRect& source) {
    constexpr int kRows = 64;
    for (int top = source.top(); top <= source.bottom(); top += kRows) {
        const QRect band(source.left(), top, source.width(),
                         std::min(kRows, source.bottom() + 1 - top));
        p.drawImage(at + QPoint(0, top - source.top()), image, band);
    }
}

Picture ToPicture(const QImage& image) {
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

// Row by row through the raw scan lines: the icons alone are 90 k pixels at every start, and a
// checked write per pixel costs several times the copy.
QImage ToQImage(const Picture& picture) {
    QImage img(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const Colour* from = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) line[x] = ToQRgb(from[x]);
    }
    return img;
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
