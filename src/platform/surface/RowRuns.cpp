#include "platform/surface/RowRuns.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/surface/Raster.h"

namespace platform {

namespace {

// The first pixel from x on, before w, that is not `colour`; w where there is none. Four at a
// time: the sky's rows are one run each, most of the field.
int RunEnd(const QRgb* line, int x, int w, QRgb colour) {
#ifdef __SSE2__
    const __m128i same = _mm_set1_epi32(static_cast<int>(colour));
    auto equal = [&](int at) {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at)), same);
    };
    for (; x + 16 <= w; x += 16) {
        const __m128i all = _mm_and_si128(_mm_and_si128(equal(x), equal(x + 4)),
                                          _mm_and_si128(equal(x + 8), equal(x + 12)));
        if (_mm_movemask_epi8(all) != 0xFFFF) break;
    }
    for (; x + 4 <= w; x += 4) {
        const auto four = static_cast<unsigned>(_mm_movemask_epi8(equal(x)));
        if (four != 0xFFFFu) return x + __builtin_ctz(~four) / 4;
    }
#endif
    while (x < w && line[x] == colour) ++x;
    return x;
}

}  // namespace

void RowRuns::Take(const QImage& image) {
    size_ = image.size();
    runs_.clear();
    rowEnds_.clear();
    const int w = size_.width();
    for (int y = 0; y < size_.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w;) {
            const QRgb colour = line[x];
            x = RunEnd(line, x + 1, w, colour);
            runs_.push_back({x, colour});
        }
        rowEnds_.push_back(runs_.size());
    }
}

void RowRuns::PaintOnto(QImage& image) const {
    const int w = image.width();
    const int h = std::min(size_.height(), image.height());
    uchar* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    for (int y = 0; y < h; ++y) {
        QRgb* line = RowOf(bits, bpl, y);
        int x = 0;
        for (std::size_t i = y ? rowEnds_[y - 1] : 0; i < rowEnds_[y] && x < w; ++i) {
            FillRow(line, x, std::min(runs_[i].end, w) - 1, runs_[i].colour);
            x = runs_[i].end;
        }
    }
}

}  // namespace platform
