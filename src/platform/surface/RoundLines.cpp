#include "platform/surface/RoundLines.h"

#include <QLineF>
#include <QPointF>
#include <QtNumeric>
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/surface/Painter.h"
#include "platform/surface/Pictures.h"
#include "platform/surface/PixelRect.h"
#include "platform/surface/Raster.h"

namespace platform {

namespace {

// The painter's constant for a quarter circle drawn as one cubic curve.
constexpr double kKappa = 0.5522847498;
// How far a flattened curve may stray from the curve, in the painter's own measure.
constexpr double kFlatness = 0.25;
// How far out of the image, in pixels, a line drawn here may reach.
constexpr int kOutside = 32;

// ---- The outline: the pen's path round the line, its curves broken into short lines --------

struct Cubic {
    QPointF p1, p2, p3, p4;

    // The two halves at t = 1/2, by the midpoints, in the order the painter takes them.
    std::pair<Cubic, Cubic> Split() const {
        const auto mid = [](QPointF l, QPointF r) { return (l + r) * .5; };
        const QPointF m12 = mid(p1, p2), m23 = mid(p2, p3), m34 = mid(p3, p4);
        const QPointF m123 = mid(m12, m23), m234 = mid(m23, m34);
        const QPointF m = mid(m123, m234);
        return {Cubic{p1, m12, m123, m}, Cubic{m, m234, m34, p4}};
    }
};

// The corners of the outline, in pixels, as the painter makes them; kept between lines so that
// drawing one allocates nothing once the first have been drawn.
class Outline {
public:
    void Begin() {
        points_.clear();
        start_ = 0;
    }
    void MoveTo(QPointF p) {
        back2_ = back1_;
        back1_ = p;
        start_ = points_.size();
        points_.push_back(p);
    }
    void LineTo(QPointF p) {
        back2_ = back1_;
        back1_ = p;
        points_.push_back(p);
    }
    // Adds the curve from the last corner as the short lines the painter breaks it into: halved
    // until each half is flat enough, at most nine times over.
    void CubicTo(QPointF c1, QPointF c2, QPointF end) {
        // Compared exactly, as the painter compares them here.
        const auto same = [](QPointF l, QPointF r) { return l.x() == r.x() && l.y() == r.y(); };
        back2_ = same(c2, end) ? (same(c1, end) ? back1_ : c1) : c2;
        back1_ = end;
        // Kept from curve to curve, as everything here is: made afresh, ten curves' points
        // were set to nought on every call.
        static Cubic stack[10];
        int levels[10];
        stack[0] = Cubic{points_.back(), c1, c2, end};
        levels[0] = 9;
        int top = 0;
        while (top >= 0) {
            Cubic* b = &stack[top];
            const double dy = b->p4.y() - b->p1.y();
            const double dx = b->p4.x() - b->p1.x();
            double l = qAbs(dx) + qAbs(dy);
            double d;
            if (l > 1.) {
                d = qAbs(dx * (b->p1.y() - b->p2.y()) - dy * (b->p1.x() - b->p2.x())) +
                    qAbs(dx * (b->p1.y() - b->p3.y()) - dy * (b->p1.x() - b->p3.x()));
            } else {
                d = qAbs(b->p1.x() - b->p2.x()) + qAbs(b->p1.y() - b->p2.y()) +
                    qAbs(b->p1.x() - b->p3.x()) + qAbs(b->p1.y() - b->p3.y());
                l = 1.;
            }
            if (d < kFlatness * l || levels[top] == 0) {
                points_.push_back(b->p4);
                --top;
            } else {
                std::tie(b[1], b[0]) = b->Split();
                levels[top + 1] = --levels[top];
                ++top;
            }
        }
    }
    // The half circle round `focal` from the end of the last side to the start of `next`.
    void RoundCap(QPointF focal, const QLineF& next, double offset) {
        if (qFuzzyCompare(back1_.x(), next.x1()) && qFuzzyCompare(back1_.y(), next.y1())) return;
        const QLineF prev(back2_, back1_);
        QLineF l1 = prev;
        const double dp =
            QPointF::dotProduct(QPointF(prev.dx(), prev.dy()), QPointF(next.dx(), next.dy()));
        if (dp > 0) {
            l1 = QLineF(prev.p2(), prev.p1());
        } else {
            l1.translate(l1.dx(), l1.dy());
        }
        l1.setLength(kKappa * offset);
        QLineF l2(focal.x(), focal.y(), prev.x2(), prev.y2());
        l2.translate(-l2.dy(), l2.dx());
        l2.setLength(kKappa * offset);
        CubicTo(l1.p2(), l2.p2(), l2.p1());
        l2 = QLineF(l2.x1(), l2.y1(), l2.x1() - l2.dx(), l2.y1() - l2.dy());
        l1.translate(next.x1() - l1.x1(), next.y1() - l1.y1());
        CubicTo(l2.p2(), l1.p2(), l1.p1());
    }
    // Back to the first corner, unless the last one is (nearly) there already.
    void Close() {
        if (points_.size() > start_ && points_.back() != points_[start_])
            points_.push_back(points_[start_]);
    }
    const std::vector<QPointF>& Points() const { return points_; }

private:
    std::vector<QPointF> points_;
    size_t start_ = 0;
    QPointF back1_, back2_;  // the last two corners the sides and caps were joined at
};

// The line's outline: one side from a to b, the half circle round b, the other side back, and
// the half circle round a.
void OutlineOf(Outline& out, QPointF a, QPointF b, double offset) {
    out.Begin();
    QLineF forward(a, b);
    QLineF normal = forward.normalVector();
    normal.setLength(offset);
    forward.translate(normal.dx(), normal.dy());
    out.MoveTo(forward.p1());
    const QLineF startTangent = forward;
    out.LineTo(forward.p2());

    QLineF backward(b, a);
    normal = backward.normalVector();
    normal.setLength(offset);
    backward.translate(normal.dx(), normal.dy());
    out.RoundCap(b, backward, offset);
    out.LineTo(backward.p2());

    out.RoundCap(a, startTangent, offset);
    out.Close();
}

// ---- The fill: row by row at the pixels' centres, in fixed point ---------------------------

// Corners on the grid of 1/64 pixel; positions along a row in 1/65536 pixel.
struct GridPoint {
    std::int64_t x, y;
};
GridPoint OnGrid(QPointF p) {
    return GridPoint{qRound(p.x() * 64), qRound(p.y() * 64)};
}

struct Edge {
    std::int64_t x;      // where it crosses its top row, in 1/65536 pixel, half a pixel on
    std::int64_t delta;  // how far it moves a row
    int top, bottom;     // the rows whose centres it crosses
    int winding;
};

// The rows whose centres an edge crosses, and where: from the first row whose centre lies
// below its upper end to the last whose centre lies at or above its lower end.
bool EdgeOf(GridPoint a, GridPoint b, Edge& edge) {
    int winding = 1;
    if (a.y > b.y) {
        std::swap(a, b);
        winding = -1;
    }
    const int top = static_cast<int>((a.y + 32) >> 6);
    const int bottom = static_cast<int>((b.y - 32) >> 6);
    if (top > bottom) return false;
    const std::int64_t ax = (std::int64_t{1} << 15) + a.x * (1 << 10);
    if (b.x == a.x) {
        edge = Edge{ax, 0, top, bottom, winding};
        return true;
    }
    const double slope = static_cast<double>(b.x - a.x) / static_cast<double>(b.y - a.y);
    const auto slopeFixed = static_cast<std::int64_t>(slope * 65536.);
    const std::int64_t rise = (std::int64_t{top} << 16) + (1 << 15) - a.y * (1 << 10);
    edge = Edge{ax + ((slopeFixed * rise) >> 16), slopeFixed, top, bottom, winding};
    return true;
}

struct Crossing {
    int x;
    int winding;
};

// Fills every run of a row where the edges crossed so far wind round: between one crossing
// and the next, the pixels from the first's up to the one before the next's. Most rows of a
// line cross only its two sides, and those are filled in one tight loop until an edge ends or
// begins; the rows of the round ends take the general way.
void FillOutline(QImage& image, const std::vector<QPointF>& corners, QRgb colour) {
    static std::vector<Edge> edges;
    static std::vector<Edge*> active;
    static std::vector<Crossing> crossings;
    edges.clear();
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        Edge e;
        if (EdgeOf(OnGrid(corners[i]), OnGrid(corners[i + 1]), e)) edges.push_back(e);
    }
    if (edges.empty()) return;
    std::sort(edges.begin(), edges.end(),
              [](const Edge& l, const Edge& r) { return l.top < r.top; });
    int last = edges.front().bottom;
    for (const Edge& e : edges) last = std::max(last, e.bottom);

    // The painter keeps to the image the same way: the rows above and below it are passed
    // over, and each run is cut at its left and right edges.
    uchar* const bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    const int width = image.width(), height = image.height();
    const auto fill = [&](int row, int left, int right) {
        left = std::max(left, 0);
        right = std::min(right, width - 1);
        if (row >= 0 && row < height && left <= right)
            FillRow(RowOf(bits, bpl, row), left, right, colour);
    };
    active.clear();
    size_t next = 0;
    int y = edges.front().top;
    while (y <= last) {
        while (next < edges.size() && edges[next].top == y) active.push_back(&edges[next++]);
        if (active.size() == 2) {
            Edge& l = *active[0];
            Edge& r = *active[1];
            int until = std::min(l.bottom, r.bottom);
            if (next < edges.size()) until = std::min(until, edges[next].top - 1);
            for (; y <= until; ++y) {
                const int a = static_cast<int>(l.x >> 16), b = static_cast<int>(r.x >> 16);
                if (a != b) fill(y, std::min(a, b), std::max(a, b) - 1);
                l.x += l.delta;
                r.x += r.delta;
            }
        } else {
            crossings.clear();
            for (Edge* e : active) {
                const Crossing c{static_cast<int>(e->x >> 16), e->winding};
                auto at = crossings.end();
                while (at != crossings.begin() && (at - 1)->x > c.x) --at;
                crossings.insert(at, c);
                e->x += e->delta;
            }
            int winding = 0;
            int from = 0;
            for (const Crossing& c : crossings) {
                if (winding != 0 && c.x > from) fill(y, from, c.x - 1);
                from = c.x;
                winding += c.winding;
            }
            ++y;
        }
        // The edges whose last row has just been filled.
        const int filled = y - 1;
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [filled](const Edge* e) { return e->bottom == filled; }),
                     active.end());
    }
}

}  // namespace

bool DrawRoundLine(QImage& image, QPoint a, QPoint b, int width, QRgb colour) {
    if (width < 2 || a == b) return false;
    // A line that reaches out of the image by a little (the hill line's first and last steps)
    // is cut as the painter cuts it; one further out the painter draws.
    const int reach = width / 2 + 2;
    const PixelRect span{std::min(a.x(), b.x()) - reach, std::min(a.y(), b.y()) - reach,
                         std::max(a.x(), b.x()) + reach, std::max(a.y(), b.y()) + reach};
    const PixelRect room = WholeOf(image.size());
    if (!Contains(PixelRect{room.left - kOutside, room.top - kOutside, room.right + kOutside,
                            room.bottom + kOutside},
                  span))
        return false;
    static Outline outline;
    OutlineOf(outline, QPointF(a), QPointF(b), width / 2.0);
    FillOutline(image, outline.Points(), colour);
    return true;
}

void DrawPenLine(QImage& image, QPoint a, QPoint b, int width, QRgb colour) {
    if (width > 1 && a != b && DrawRoundLine(image, a, b, width, colour)) return;
    ExactPainter p(&image);
    p.setPen(MakePen(FromQRgb(colour), width));
    if (a == b) {
        p.drawPoint(a);
    } else {
        p.drawLine(a, b);
    }
}

}  // namespace platform
