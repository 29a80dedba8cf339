// The surface's fast drawing against the obvious way to draw the same: the flood fill against a
// plain breadth-first fill, the discs, lines and readout text against the toolkit's painter, and
// the rectangles each call reports (and the screen repaints) against the pixels it changed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "assets/Palette.h"
#include "platform/controls/Controls.h"
#include "platform/surface/Fonts.h"
#include "platform/surface/Pictures.h"
#include "platform/surface/Stamps.h"
#include "platform/surface/SurfaceImpl.h"
#include "platform/window/Form.h"

using namespace platform;
using namespace assets::palette;

namespace {

// Where two pictures part, or empty.
std::string FirstDifference(const Picture& a, const Picture& b) {
    // Sizes come first, because the loops run over the first picture and read the second at the
    // same places. The text gives the first picture's value, then the second's.
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y))
                return "(" + std::to_string(x) + "," + std::to_string(y) + ") " +
                       std::to_string(a.At(x, y)) + " not " + std::to_string(b.At(x, y));
    return "";
}

// The painter as the surface sets it up: no smoothing, colours written as they are.
struct Reference {
    explicit Reference(QImage& img) : p(&img) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setCompositionMode(QPainter::CompositionMode_Source);
    }
    static QPen Pen(Colour c, int width) {
        QPen pen(QColor(ToQRgb(c)));
        pen.setWidth(width);
        // A square cap makes a thin line include its end pixel; wider pens end in a half circle.
        pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }
    // Painting ends when this is destroyed. The tests therefore keep a Reference in a scope of its
    // own and read the image only after that scope has closed.
    QPainter p;
};

class DrawingReferenceTest : public ::testing::Test {
protected:
    static PictureBoxStyle Style() {
        PictureBoxStyle s;
        s.backColor = kSkyCyan;
        return s;
    }
    // Must stay above the field, which is built on it and has to be destroyed before it.
    Form form;
    // A small field: 40 x 30 pixels, so that a shape can be tried at every place around it.
    PictureBox field{form, form, "field", {0, 0, 40 * 15, 30 * 15}, Style()};
};

// --- The flood fill against a breadth-first fill of the same region. -------------------------

Picture ReferenceFill(Picture p, int x, int y, Colour border, Colour fill, PixelRect b) {
    // The bounds include their last row and column, hence the minus one. A box wholly outside the
    // picture ends up with its edges crossed, and then no point counts as inside.
    b.left = std::max(b.left, 0);
    b.top = std::max(b.top, 0);
    b.right = std::min(b.right, p.width - 1);
    b.bottom = std::min(b.bottom, p.height - 1);
    auto inside = [&](int xx, int yy) {
        return xx >= b.left && xx <= b.right && yy >= b.top && yy <= b.bottom;
    };
    if (!inside(x, y) || p.At(x, y) == border) return p;
    std::vector<bool> seen(p.pixels.size());
    std::deque<std::pair<int, int>> queue{{x, y}};
    // Pixels are marked when they are queued, not when they are taken out, so none is queued
    // twice. The marks are also what ends the fill, since a painted pixel need not have the
    // border's colour.
    seen[static_cast<size_t>(y) * p.width + x] = true;
    while (!queue.empty()) {
        auto [cx, cy] = queue.front();
        queue.pop_front();
        p.pixels[static_cast<size_t>(cy) * p.width + cx] = fill;
        // Only the four direct neighbours are followed, so a wall whose pixels touch just at their
        // corners still holds the fill in.
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = cx + dx, ny = cy + dy;
            if (!inside(nx, ny)) continue;
            const size_t i = static_cast<size_t>(ny) * p.width + nx;
            if (seen[i] || p.pixels[i] == border) continue;
            seen[i] = true;
            queue.emplace_back(nx, ny);
        }
    }
    return p;
}

TEST_F(DrawingReferenceTest, FloodFillPaintsWhatABreadthFirstFillPaints) {
    // A fixed seed gives the same fields on every run, so a trial number in a failure message can
    // be found again.
    std::mt19937 rng(12345);
    const Colour palette[] = {kSkyCyan, kGroundGreen, kRedTank};
    for (int trial = 0; trial < 400; ++trial) {
        // Random specks, blobs and walls; the denser fields cut the region into pockets.
        Picture start{40, 30, std::vector<Colour>(40 * 30, kSkyCyan)};
        // Between 10 and 59 percent of the pixels are drawn anew. About a third of those get the
        // sky colour again, so the real share of specks is lower.
        const int density = 10 + trial % 50;
        for (Colour& c : start.pixels)
            if (static_cast<int>(rng() % 100) < density) c = palette[rng() % 3];
        field.LoadPicture(start);
        const Colour border = palette[rng() % 3];
        // Every third trial fills with the border's own colour. Painted pixels then look like
        // border, which would mislead a fill that judges where it has been by colour alone.
        const Colour fill = trial % 3 == 0 ? border : palette[rng() % 3];
        PixelRect bounds{0, 0, 39, 29};
        if (trial % 2) {
            // Odd trials fill within a box that can begin up to 5 pixels before the field and
            // reach past its far edges, so clipping the bounds is tried too.
            bounds =
                PixelRect{static_cast<int>(rng() % 40) - 5, static_cast<int>(rng() % 30) - 5, 0, 0};
            bounds.right = bounds.left + static_cast<int>(rng() % 30);
            bounds.bottom = bounds.top + static_cast<int>(rng() % 25);
        }
        // Seeds run from -2 to 41 across and from -2 to 31 down, so some lie outside the field,
        // where nothing may be painted.
        const int x = static_cast<int>(rng() % 44) - 2, y = static_cast<int>(rng() % 34) - 2;

        field.SetFillStyle(FillStyle::Solid);
        field.SetFillColor(fill);
        field.FloodFill(x, y, border, bounds);
        ASSERT_EQ(
            FirstDifference(field.Snapshot(), ReferenceFill(start, x, y, border, fill, bounds)), "")
            << "trial " << trial << " seed " << x << "," << y << " fill==border "
            << (fill == border);
    }
}

// --- Discs, lines and text against the painter, at every place around the field. -------------

TEST_F(DrawingReferenceTest, DiscsArePixelForPixelThePaintersAtEveryPlace) {
    struct Disc {
        const char* what;
        double radius;  // pixels
        int width;
        bool filled;
    };
    const Disc discs[] = {
        {"the shell's erase disc", 10.0 / 15, 2, true},
        {"the shell", 8.0 / 15, 2, true},
        {"the crater", 10, 2, true},
        {"the wide sky disc", 30, 2, true},
        {"a thin ring", 3, 1, false},
        {"a sub-pixel ring", 10.0 / 15, 2, false},
        {"no radius", 0, 2, true},
    };
    field.SetFillColor(kShellOrange);
    for (const Disc& d : discs) {
        SCOPED_TRACE(d.what);
        field.SetDrawWidth(d.width);
        field.SetFillStyle(d.filled ? FillStyle::Solid : FillStyle::Transparent);
        // Far enough for the disc and its pen to leave the field altogether: a radius of 10 gives
        // centres from -14 to 53 across, so discs cut by an edge and discs quite out of sight are
        // both tried.
        const int reach = static_cast<int>(d.radius) + 4;
        for (int cy = -reach; cy < 30 + reach; ++cy) {
            for (int cx = -reach; cx < 40 + reach; ++cx) {
                // Each disc starts from a clean field, as the painter's picture does; otherwise
                // the discs before it would show in the comparison.
                field.Cls();
                field.Circle(cx, cy, d.radius, kRedTank);
                QImage expected(40, 30, QImage::Format_RGB32);
                expected.fill(ToQRgb(kSkyCyan));
                {
                    Reference r(expected);
                    r.p.setPen(Reference::Pen(kRedTank, d.width));
                    r.p.setBrush(d.filled ? QBrush(QColor(ToQRgb(kShellOrange)))
                                          : QBrush(Qt::NoBrush));
                    r.p.drawEllipse(QPointF(cx, cy), d.radius, d.radius);
                }
                ASSERT_EQ(FirstDifference(field.Snapshot(), ToPicture(expected)), "")
                    << "centre " << cx << "," << cy;
            }
        }
    }
}

TEST_F(DrawingReferenceTest, ShortLinesArePixelForPixelThePaintersInEveryDirection) {
    // Every barrel the game can draw and more, from places inside, on and beyond the edges.
    const std::pair<int, int> starts[] = {{-3, -2}, {0, 0}, {7, 5}, {20, 15}, {39, 29}, {44, 12}};
    for (int width : {1, 2, 3}) {
        field.SetDrawWidth(width);
        for (auto [sx, sy] : starts) {
            // Gives 29 by 29 steps, 841 lines from each start, with every slope in both
            // directions.
            for (int dy = -14; dy <= 14; ++dy) {
                for (int dx = -14; dx <= 14; ++dx) {
                    field.Cls();
                    field.Line(sx, sy, sx + dx, sy + dy, kRedTank);
                    QImage expected(40, 30, QImage::Format_RGB32);
                    expected.fill(ToQRgb(kSkyCyan));
                    {
                        Reference r(expected);
                        r.p.setPen(Reference::Pen(kRedTank, width));
                        // A line of no length is held against a single point drawn with the same
                        // pen.
                        if (dx == 0 && dy == 0) {
                            r.p.drawPoint(sx, sy);
                        } else {
                            r.p.drawLine(sx, sy, sx + dx, sy + dy);
                        }
                    }
                    ASSERT_EQ(FirstDifference(field.Snapshot(), ToPicture(expected)), "")
                        << "width " << width << " from " << sx << "," << sy << " by " << dx << ","
                        << dy;
                }
            }
        }
    }
}

TEST_F(DrawingReferenceTest, LongStraightLinesArePixelForPixelThePainters) {
    // Rows and columns too long for a stamp, as the bevels draw them, at every length across a
    // box, both ways round, from inside and from beyond an edge; wider pens as well.
    PictureBox wide{form, form, "wide", {0, 0, 300 * 15, 120 * 15}, Style()};
    const int w = 300, h = 120;
    for (int width : {1, 2}) {
        wide.SetDrawWidth(width);
        for (int from : {0, 3, -4}) {
            // The longest line ends on the last column: from 3, a length of 296 reaches column
            // 299.
            for (int length = 33; length < w - from; ++length) {
                // The box is less high than wide, so the upright lines stop at its last row: from
                // 3 they are at most 116 long and end at row 119.
                const int across = std::min(length, h - 1 - std::max(from, 0));
                struct Case {
                    int x1, y1, x2, y2;
                };
                // A row drawn rightwards, the bottom row drawn leftwards, the last column drawn
                // downwards and an inner column drawn upwards.
                const Case cases[] = {
                    {from, 7, from + length, 7},
                    {from + length, h - 1, from, h - 1},
                    {w - 1, from, w - 1, from + across},
                    {5, from + across, 5, from},
                };
                for (const Case& c : cases) {
                    wide.Cls();
                    wide.Line(c.x1, c.y1, c.x2, c.y2, kRedTank);
                    QImage expected(w, h, QImage::Format_RGB32);
                    expected.fill(ToQRgb(kSkyCyan));
                    {
                        Reference r(expected);
                        r.p.setPen(Reference::Pen(kRedTank, width));
                        r.p.drawLine(c.x1, c.y1, c.x2, c.y2);
                    }
                    ASSERT_EQ(FirstDifference(wide.Snapshot(), ToPicture(expected)), "")
                        << "width " << width << " from " << c.x1 << "," << c.y1 << " to " << c.x2
                        << "," << c.y2;
                }
            }
        }
    }
}

TEST_F(DrawingReferenceTest, LongWideLinesArePixelForPixelThePainters) {
    // Lines too long for a stamp with a pen of 2 pixels and wider, at random places: the hill's
    // steep segments, long shallow ones, and ones that start beyond an edge, near it or far. Each
    // is drawn on a clean box and compared, with what lies around it, against the painter's.
    const int w = 700, h = 900;
    PictureBox tall{form, form, "tall", {0, 0, w * 15, h * 15}, Style()};
    // One painter's picture serves all the lines. After each line only the area around it is wiped
    // in both pictures, which spares repainting 630,000 pixels every time.
    QImage expected(w, h, QImage::Format_RGB32);
    expected.fill(ToQRgb(kSkyCyan));
    std::mt19937 rng(2027);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    struct Kind {
        const char* what;
        int minDx, maxDx, minDy, maxDy;
        int count;
        bool edge;  // from beyond an edge
    };
    const Kind kinds[] = {
        {"steep", -24, 24, -840, 840, 1500, false},
        {"shallow", -600, 600, -30, 30, 400, false},
        {"any", -600, 600, -840, 840, 300, false},
        {"edge", -40, 40, -400, 400, 2000, true},
    };
    for (int width : {2, 3, 5}) {
        tall.SetDrawWidth(width);
        for (const Kind& k : kinds) {
            // The pen of 2 pixels gets the full number of lines and the wider ones a fifth: 1500
            // steep lines against 300.
            for (int i = 0; i < (width == 2 ? k.count : k.count / 5); ++i) {
                const int dx = in(k.minDx, k.maxDx), dy = in(k.minDy, k.maxDy);
                if (std::max(std::abs(dx), std::abs(dy)) <= kLineStampReach) continue;  // a stamp's
                // Mostly inside, now and then across an edge; the edge lines from a little
                // beyond one edge, as the hill line's first and last steps, or from far out.
                int x1 = in(-10, w + 10 - std::abs(dx)) + std::max(0, -dx);
                // A negative step is added back so that both ends stay within 10 pixels of the
                // box. With dy at -200 the start lies between 190 and 910, and the end between -10
                // and 710.
                int y1 = in(-10, h + 10 - std::abs(dy)) + std::max(0, -dy);
                if (k.edge) {
                    // Every seventh edge line starts far out. As 7 and 4 have no common factor,
                    // each of the four edges gets near and far starts in turn.
                    const int beyond = i % 7 == 0 ? in(40, 400) : in(0, 36);
                    switch (i % 4) {
                        case 0:
                            x1 = -beyond;
                            break;
                        case 1:
                            x1 = w - 1 + beyond;
                            break;
                        case 2:
                            y1 = -beyond;
                            break;
                        default:
                            y1 = h - 1 + beyond;
                            break;
                    }
                }
                // Worked out after the start has been moved, so an edge line keeps its slope and
                // length and is shifted as a whole.
                const int x2 = x1 + dx, y2 = y1 + dy;
                tall.Line(x1, y1, x2, y2, kRedTank);
                {
                    Reference r(expected);
                    r.p.setPen(Reference::Pen(kRedTank, width));
                    r.p.drawLine(x1, y1, x2, y2);
                }
                // The margin of 8 pixels takes in the pen's width and the round ends, and shows
                // stray pixels close to the line. Cutting it to the box keeps the pixel reads
                // below inside both pictures.
                const PixelRect around =
                    Intersect(PixelRect{std::min(x1, x2) - 8, std::min(y1, y2) - 8,
                                        std::max(x1, x2) + 8, std::max(y1, y2) + 8},
                              PixelRect{0, 0, w - 1, h - 1});
                for (int y = around.top; y <= around.bottom; ++y)
                    for (int x = around.left; x <= around.right; ++x)
                        ASSERT_EQ(tall.PixelAt(x, y), FromQRgb(expected.pixel(x, y)))
                            << k.what << " line, width " << width << ", from " << x1 << "," << y1
                            << " to " << x2 << "," << y2 << ": pixel " << x << "," << y;
                // Both pictures go back to plain sky here, ready for the next line. A stray pixel
                // outside this area is not wiped, and shows up once a later line's area covers it.
                tall.FilledBox(around.left, around.top, around.right, around.bottom, kSkyCyan);
                Reference(expected).p.fillRect(
                    around.left, around.top, around.right - around.left + 1,
                    around.bottom - around.top + 1, QColor(ToQRgb(kSkyCyan)));
            }
        }
    }
}

TEST_F(DrawingReferenceTest, ReadoutTextIsPixelForPixelThePaintersText) {
    // The readout box of the game: its border, its colours, its font.
    PictureBoxStyle s;
    s.backColor = WindowColour();
    s.foreColor = WindowTextColour();
    s.border = true;
    PictureBox box(form, form, "readout", {120, 240, 975, 255}, s);
    const QFont font = ToQFont(Font::Default());
    // Draws the expected box: each text at its own x, all on the first row, because drawText wants
    // the baseline and that lies one ascent below the top.
    auto painted = [&](const std::vector<std::pair<int, std::string>>& lines) {
        QImage img(box.ImageWidth(), box.ImageHeight(), QImage::Format_RGB32);
        img.fill(ToQRgb(s.backColor));
        Reference r(img);
        // Reference sets the mode that overwrites; text is laid over what is there instead, so
        // that a second text can overlap the first.
        r.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        r.p.setFont(font);
        r.p.setPen(QColor(ToQRgb(s.foreColor)));
        for (auto& [x, text] : lines)
            r.p.drawText(x, QFontMetrics(font).ascent(), QString::fromStdString(text));
        // The painter is still in scope here, so it is ended by hand before the image is read.
        r.p.end();
        return ToPicture(img);
    };
    std::mt19937 rng(7);
    std::vector<std::string> texts = {"0, 0", "-1, 365", "784, 365", "1000, -1000",   "8888, 8888",
                                      "-",    " ",       ",,,",      "11111111111111"};
    // Pairs of numbers from -1000 to 2999, in the form the readout shows, so that digits and signs
    // meet in many combinations.
    for (int i = 0; i < 3000; ++i) {
        texts.push_back(std::to_string(static_cast<int>(rng() % 4000) - 1000) + ", " +
                        std::to_string(static_cast<int>(rng() % 4000) - 1000));
    }
    for (int x : {0, 1, 3}) {
        for (const std::string& text : texts) {
            box.Cls();
            box.SetCurrentX(x);
            box.Print(text);
            ASSERT_EQ(FirstDifference(box.Snapshot(), painted({{x, text}})), "")
                << "'" << text << "' at " << x;
        }
    }
    // Over text already there, and text that is not a readout's.
    box.Cls();
    box.Print("123, 456");
    // Puts the second text on the first row again, two pixels further right, so that it really
    // overlaps the first.
    box.SetCurrentY(0);
    box.SetCurrentX(2);
    box.Print("789, 012");
    EXPECT_EQ(FirstDifference(box.Snapshot(), painted({{0, "123, 456"}, {2, "789, 012"}})), "");
    box.Cls();
    // Has letters, which a readout never does, among them pairs such as AV and To that many fonts
    // set closer together.
    box.Print("Wave: AV, To");
    EXPECT_EQ(FirstDifference(box.Snapshot(), painted({{0, "Wave: AV, To"}})), "");
}

// --- The rectangles reported, and what reaches the screen. -----------------------------------

// A surface that keeps every rectangle it reports.
class Recording : public Surface {
public:
    // The vector is already constructed when this body runs, so a rectangle reported during the
    // resize has somewhere to go.
    Recording(int w, int h) { ResizeImage(w, h); }
    std::vector<PixelRect> reported;

protected:
    void ImageChanged(const PixelRect& r) override { reported.push_back(r); }
};

// Every changed pixel, and whether one lies outside all the rectangles.
std::string Uncovered(const Picture& before, const Picture& after,
                      const std::vector<PixelRect>& rects) {
    // Gives the first changed pixel that no rectangle holds, or nothing if there is none. Both
    // pictures must have the same size. Rectangles include their right and bottom edges, so one
    // with left equal to right is a pixel wide.
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            if (before.At(x, y) == after.At(x, y)) continue;
            bool covered = false;
            for (const PixelRect& r : rects)
                covered |= x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
            if (!covered) return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    return "";
}

// Drawings pile up on one surface, so most calls meet the remains of earlier ones; only the last
// kind in the table clears it.
TEST(ReportedRectangles, HoldEveryPixelTheDrawingCallChanged) {
    Recording s(60, 40);
    Recording sprite(7, 5);
    sprite.SetBackColor(kRedTank);
    s.SetBackColor(kSkyCyan);
    s.SetFillStyle(FillStyle::Solid);
    std::mt19937 rng(99);
    // A range of 60 gives -10 to 69, so shapes also fall across the edges and beyond them. The
    // cast comes before the subtraction because the generator's numbers are unsigned and would
    // wrap below zero.
    auto coord = [&](int range) { return static_cast<double>(rng() % (range + 20)) - 10; };
    struct Call {
        const char* what;
        std::function<void()> draw;
    };
    // Where several random values are arguments of one call, the compiler chooses the order in
    // which they are drawn, so the same round can have other coordinates under another compiler.
    const Call calls[] = {
        {"line", [&] { s.Line(coord(60), coord(40), coord(60), coord(40), kRedTank); }},
        {"row or column longer than a stamp",
         [&] {
             const Colour c = rng() % 2 ? kRedTank : kGroundGreen;
             if (rng() % 2) {
                 // Starts at column 19 at most and runs 39 further, so the row ends at column 58
                 // or before and stays inside the 60 columns.
                 const double x = rng() % 20, y = rng() % 40;
                 s.Line(x + 39, y, x, y, c);
             } else {
                 const double x = rng() % 60;
                 s.Line(x, 0, x, 39, c);
             }
         }},
        {"short wide line",
         [&] {
             s.SetDrawWidth(1 + rng() % 4);
             const double x = coord(60), y = coord(40);
             s.Line(x, y, x + coord(10), y + coord(10), kGroundGreen);
             s.SetDrawWidth(1);
         }},
        {"disc",
         [&] {
             // This width is not put back, so the lines and rows of the next round are drawn with
             // pens of 1 to 3 pixels too.
             s.SetDrawWidth(1 + rng() % 3);
             s.SetFillColor(kShellOrange);
             // Radii from 0 to 39.9 in tenths, from a mere dot to a disc that covers most of the
             // surface.
             s.Circle(coord(60), coord(40), (rng() % 400) / 10.0, kRedTank);
         }},
        {"box", [&] { s.FilledBox(coord(60), coord(40), coord(60), coord(40), kShellOrange); }},
        {"fill",
         [&] {
             // The fill may have the colour that is already there. Then no pixel changes, and no
             // rectangle is asked for.
             s.SetFillColor(rng() % 2 ? kGroundGreen : kSkyCyan);
             s.FloodFill(static_cast<int>(coord(60)), static_cast<int>(coord(40)), kRedTank);
         }},
        {"sprite copy",
         [&] {
             s.BitBlt(static_cast<int>(coord(60)), static_cast<int>(coord(40)), 7, 5, sprite, 0, 0);
         }},
        {"readout text",
         [&] {
             s.SetCurrentX(coord(60));
             s.SetCurrentY(coord(40));
             s.Print(std::to_string(static_cast<int>(rng() % 2000) - 1000) + ", 12");
         }},
        {"other text",
         [&] {
             s.SetCurrentX(coord(60));
             s.SetCurrentY(coord(40));
             s.Print("Wg|");
         }},
        {"clear", [&] { s.Cls(); }},
    };
    for (int round = 0; round < 300; ++round) {
        // The ten kinds take turns, 30 rounds each.
        const Call& call = calls[round % std::size(calls)];
        const Picture before = s.Snapshot();
        // Emptied just before the call, so that a rectangle from an earlier drawing cannot cover
        // for one that this call fails to report.
        s.reported.clear();
        call.draw();
        EXPECT_EQ(Uncovered(before, s.Snapshot(), s.reported), "")
            << call.what << " round " << round;
        // A rectangle larger than needed passes. What fails is an empty one, with its edges
        // crossed, or one that leaves the image.
        for (const PixelRect& r : s.reported) {
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right < 60 && r.bottom < 40 &&
                        r.left <= r.right && r.top <= r.bottom)
                << call.what << " reported a rectangle beyond the image";
        }
    }
}

TEST_F(DrawingReferenceTest, ScreenShowsTheImageAfterEveryRepaint) {
    // The field on a shown window: after each batch of drawing the window's own pixels (its
    // backing store, which is what the screen gets) match the image.
    PictureBox big{form, form, "big", {150, 150, 300 * 15, 200 * 15}, Style()};
    big.SetDrawWidth(2);
    big.SetFillStyle(FillStyle::Solid);
    form.Window()->resize(500, 400);
    form.Window()->show();
    // Lets the window appear and paint itself once before its pixels are first read.
    QApplication::processEvents();
    auto shown = [&] {
        QWidget* w = form.Window();
        // The grab shows the whole window, so the box's corner is looked up in window coordinates
        // and its 300 by 200 pixels are cut out there.
        const QPoint at = big.Widget()->mapTo(w, QPoint(0, 0));
        const QImage grab = w->screen()->grabWindow(w->winId()).toImage();
        return ToPicture(grab.copy(at.x(), at.y(), 300, 200));
    };
    std::mt19937 rng(5);
    for (int batch = 0; batch < 40; ++batch) {
        // The image is not cleared between batches, so a part that was not repainted stays wrong
        // on the screen and can still be caught in a later batch.
        for (int i = 0; i < 6; ++i) {
            const double x = rng() % 300, y = rng() % 200;
            switch (rng() % 4) {
                case 0:
                    big.SetFillColor(kShellOrange);
                    big.Circle(x, y, 0.5 + rng() % 5, kShellOrange);
                    break;
                case 1:
                    big.Line(x, y, x + rng() % 20, y + rng() % 20, kRedTank);
                    break;
                case 2:
                    big.FilledBox(x, y, x + rng() % 30, y + rng() % 30, kGroundGreen);
                    break;
                default:
                    // Sky is both the fill and the border here, so the fill wipes out the
                    // connected patch of other colours around the point, and a point on open sky
                    // changes nothing.
                    big.SetFillColor(kSkyCyan);
                    big.FloodFill(static_cast<int>(x), static_cast<int>(y), kSkyCyan);
            }
        }
        // Odd batches repaint at once and even ones through the event loop, where the areas of six
        // drawings can be gathered into one repaint. Both ways must leave the same pixels.
        if (batch % 2) {
            big.Refresh();  // the screen now, without waiting for the event loop
        } else {
            QApplication::processEvents();
        }
        ASSERT_EQ(FirstDifference(shown(), big.Snapshot()), "") << "batch " << batch;
    }
}

// --- A cleared surface holds no pixels until something is drawn on it. -----------------------

// Reaches the window surface's own calls: filling with a colour and growing.
class Growing : public Surface {
public:
    Growing(int w, int h) { ResizeImage(w, h); }
    void Fill(Colour c) { FillImage(c); }
    void Grow(int w, int h) { ResizeImage(w, h); }
};

// The colour of every pixel, as rows of one letter each: S sky, R red, G green, . anything else.
std::vector<std::string> Letters(const Picture& pic) {
    std::vector<std::string> rows;
    for (int y = 0; y < pic.height; ++y) {
        std::string row;
        for (int x = 0; x < pic.width; ++x) {
            const Colour c = pic.At(x, y);
            row += c == kSkyCyan ? 'S' : c == kRedTank ? 'R' : c == kGroundGreen ? 'G' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// Each case builds its own surface and returns its picture, so the cases do not affect one
// another. They read, grow, copy or draw straight after a clear, when the surface has only a
// colour to go by.
TEST(ClearedSurface, ReadsGrowsCopiesAndDrawsAsItsColour) {
    struct Case {
        const char* what;
        std::function<Picture()> run;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"read back after a clear",
         [] {
             Growing s(3, 2);
             s.SetBackColor(kSkyCyan);
             EXPECT_EQ(s.PixelAt(2, 1), kSkyCyan);
             // Column 3 is one past the last of a surface 3 wide, and reading there gives the mark
             // for no colour instead of the back colour.
             EXPECT_EQ(s.PixelAt(3, 1), kNoColour);
             return s.Snapshot();
         },
         {"SSS", "SSS"}},
        {"grown in its own colour",
         [] {
             Growing s(2, 2);
             s.SetBackColor(kSkyCyan);
             s.Grow(3, 3);
             return s.Snapshot();
         },
         {"SSS", "SSS", "SSS"}},
        {"filled with another colour, then grown: the new part is the back colour",
         [] {
             Growing s(2, 2);
             s.SetBackColor(kSkyCyan);
             // Changes the pixels but not the back colour, so growing from 2 by 2 to 3 by 3 leaves
             // a red corner with a sky column to its right and a sky row below.
             s.Fill(kRedTank);
             s.Grow(3, 3);
             return s.Snapshot();
         },
         {"RRS", "RRS", "SSS"}},
        {"a line drawn after a clear",
         [] {
             Growing s(4, 3);
             s.SetBackColor(kSkyCyan);
             // Both ends belong to the line, so from pixel 1 to pixel 2 there are two red pixels,
             // and the rest must still have the cleared colour.
             s.Line(s.FromPixels(1), s.FromPixels(1), s.FromPixels(2), s.FromPixels(1), kRedTank);
             return s.Snapshot();
         },
         {"SSSS", "SRRS", "SSSS"}},
        {"copied from a cleared surface",
         [] {
             Growing s(4, 2), from(2, 2);
             s.SetBackColor(kSkyCyan);
             from.SetBackColor(kGroundGreen);
             // Neither surface has been drawn on, so the copy must take its green from the
             // source's colour and leave the sky columns at both sides.
             s.BitBlt(1, 0, 2, 2, from, 0, 0);
             return s.Snapshot();
         },
         {"SGGS", "SGGS"}},
        {"cleared again after drawing",
         [] {
             Growing s(3, 1);
             s.SetBackColor(kSkyCyan);
             s.FilledBox(0, 0, s.FromPixels(2), 0, kRedTank);
             // Clearing must also drop pixels that were really drawn, not just keep a surface that
             // was already plain.
             s.Cls();
             return s.Snapshot();
         },
         {"SSS"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Letters(c.run()), c.expected) << c.what;
}

}  // namespace
