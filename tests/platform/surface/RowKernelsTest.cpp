// The row kernels' two forms against what each promises, on spans of every short length and
// every alignment: the vector forms are what x86-64 runs, the plain ones what any processor
// without SSE2 runs, and both are built and run here.
#include <gtest/gtest.h>

#include <QRgb>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "platform/surface/RowKernels.h"

using namespace platform;

namespace {

constexpr QRgb kUntouched = 0xFF123456u;
constexpr QRgb kColour = 0xFF00FF00u;
constexpr QRgb kOther = 0xFFFF0000u;

// A row of pixels that starts on a 16-byte boundary, so that a start of 0 to 3 pixels in
// gives every alignment a four-pixel load or store can meet.
struct alignas(16) Row {
    std::array<QRgb, 96> pixels;
    explicit Row(QRgb colour) { pixels.fill(colour); }
    QRgb* at() { return pixels.data(); }
};

// The starts and lengths every case is run at: 0 to 9 pixels (below, at and just past one and
// two stores of four), and round the sixteen-pixel steps.
const std::vector<int> kStarts = {0, 1, 2, 3, 4, 5};
const std::vector<int> kLengths = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47};

std::string Case(int start, int length) {
    return "start " + std::to_string(start) + ", length " + std::to_string(length);
}

using FillForm = void (*)(QRgb*, int, int, QRgb);
using RunEndForm = int (*)(const QRgb*, int, int, QRgb);
using PaintRunForm = int (*)(QRgb*, int, int, QRgb, QRgb);

struct Forms {
    const char* name;
    FillForm fill;
    RunEndForm runEnd;
    PaintRunForm paintRun;
    bool fourAtATime;  // PaintRun stops only short of four clean pixels
};

const Forms kPlain{"Plain", FillRowPlain, RunEndPlain, PaintRunPlain, false};
#ifdef __SSE2__
const Forms kSse2{"SSE2", FillRowSse2, RunEndSse2, PaintRunSse2, true};
#endif

void PrintTo(const Forms& forms, std::ostream* out) {
    *out << forms.name;
}

class RowKernels : public ::testing::TestWithParam<Forms> {};

TEST_P(RowKernels, FillRowWritesTheSpanAndNothingBesideIt) {
    for (int start : kStarts) {
        for (int length : kLengths) {
            SCOPED_TRACE(Case(start, length));
            Row row(kUntouched);
            GetParam().fill(row.at(), start, start + length - 1, kColour);
            for (int x = 0; x < static_cast<int>(row.pixels.size()); ++x) {
                const bool inside = x >= start && x < start + length;
                ASSERT_EQ(row.pixels[x], inside ? kColour : kUntouched) << "pixel " << x;
            }
        }
    }
}

// A run of `length` pixels of the colour from `start`, then one pixel that differs (in its
// colour, or only in its alpha byte) unless the row ends there first: `tail` pixels more may be
// looked at after the run, 0 for a row that ends with it.
TEST_P(RowKernels, RunEndFindsTheFirstPixelThatDiffers) {
    for (QRgb differs : {kOther, kColour & 0x00FFFFFFu}) {
        for (int start : kStarts) {
            for (int length : kLengths) {
                for (int tail : {0, 1, 2, 3, 4, 5}) {
                    SCOPED_TRACE(Case(start, length) + ", tail " + std::to_string(tail));
                    Row row(kColour);
                    const int end = start + length;
                    row.pixels[end] = differs;
                    // Pixels before the start are never looked at.
                    for (int x = 0; x < start; ++x) row.pixels[x] = kOther;
                    const int w = end + tail;
                    ASSERT_EQ(GetParam().runEnd(row.at(), start, w, kColour), end);
                }
            }
        }
    }
}

// The flood fill calls PaintRun and paints on pixel by pixel from where it stops, up to a
// border pixel (whatever its alpha byte) or `right`: the row must come out the same with either
// form, and what PaintRun itself painted must be a stretch from the start with nothing beyond.
TEST_P(RowKernels, PaintRunPaintsUpToTheBorderOrTheRightEdge) {
    constexpr QRgb kBorder = 0x0000FF;
    constexpr QRgb kFill = 0xFF00FF00u;
    for (QRgb border : {0xFF0000FFu, 0x000000FFu}) {
        for (int start : kStarts) {
            for (int open : kLengths) {
                for (int room :
                     {0, 1, 3, 4, 5, 8, 20}) {  // pixels up to `right` past the open ones
                    for (bool borderFirst : {true, false}) {
                        if (!borderFirst && room != 0) continue;  // the edge is the limit itself
                        SCOPED_TRACE(Case(start, open) + ", room " + std::to_string(room) +
                                     (borderFirst ? ", border" : ", right edge"));
                        Row row(kUntouched);
                        const int limit = start + open;  // the first pixel not to paint
                        int right = limit - 1;
                        if (borderFirst) {
                            row.pixels[limit] = border;
                            right = limit + room;
                        }
                        const int stopped =
                            GetParam().paintRun(row.at(), start, right, kBorder, kFill);
                        ASSERT_GE(stopped, start);
                        ASSERT_LE(stopped, limit);
                        if (GetParam().fourAtATime) {
                            ASSERT_LT(limit - stopped, 4);
                        }
                        for (int x = 0; x < static_cast<int>(row.pixels.size()); ++x) {
                            const bool painted = x >= start && x < stopped;
                            if (painted) {
                                ASSERT_EQ(row.pixels[x], kFill) << "pixel " << x;
                            } else {
                                ASSERT_NE(row.pixels[x], kFill) << "pixel " << x;
                            }
                        }
                        int x = stopped;
                        while (x <= right && (row.pixels[x] & 0xFFFFFFu) != kBorder)
                            row.pixels[x++] = kFill;
                        for (int y = 0; y < static_cast<int>(row.pixels.size()); ++y) {
                            const bool inside = y >= start && y < limit;
                            const QRgb outside = borderFirst && y == limit ? border : kUntouched;
                            ASSERT_EQ(row.pixels[y], inside ? kFill : outside) << "pixel " << y;
                        }
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, RowKernels,
                         ::testing::Values(kPlain
#ifdef __SSE2__
                                           ,
                                           kSse2
#endif
                                           ),
                         [](const ::testing::TestParamInfo<Forms>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
