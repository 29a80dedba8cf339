#include "platform/surface/Glyphs.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/surface/Painter.h"
#include "platform/surface/Raster.h"

namespace platform {

namespace {

bool IsReadoutCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == ',' || c == ' ';
}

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

}  // namespace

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
            QImage scratch = FreshImage(QSize(3 * pad, 3 * pad), back);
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

int AscentOf(const Glyphs& glyphs) {
    return glyphs.ascent;
}

int HeightOf(const Glyphs& glyphs) {
    return glyphs.height;
}

bool IsReadoutText(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return IsReadoutCharacter(c); });
}

bool PrintFromStamps(QImage& image, Glyphs& glyphs, const std::string& text, int x, int y,
                     QRgb back, QRgb fore, PixelRect& touched) {
    struct Placed {
        const GlyphStamp* stamp;
        int x;
    };
    Placed placed[64];
    if (text.size() > std::size(placed)) return false;
    const PixelRect whole = WholeOf(image.size());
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
            if (!Contains(whole, px, py)) continue;
            if (!f(RowOf(bits, bpl, py) + px, g.colour)) return false;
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

}  // namespace platform
