// Building a field leaves the upper halves of the vector registers unused. Where they are left
// in use (the toolkit's own fill does that, and issues nothing to clear them after), every SSE
// instruction that follows, down to the hill's arithmetic in doubles, runs several times
// slower until something clears them; the drawing code then costs a New Game a good part of
// its time for nothing. The processor tells which register parts are in use through XGETBV
// with ECX = 1; where it cannot, there is nothing to test.
#include <gtest/gtest.h>

#include "assets/Palette.h"
#include "platform/controls/Controls.h"
#include "platform/window/Form.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

using namespace platform;
using namespace assets::palette;

namespace {

#if defined(__x86_64__)
bool CanTellUpperHalves() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d)) return false;
    return (a & (1u << 2)) != 0;  // XGETBV with ECX = 1
}

bool UpperHalvesInUse() {
    unsigned lo = 0, hi = 0;
    asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
    return (lo & (1u << 2)) != 0;  // the state component of the registers' upper halves
}

__attribute__((target("avx"))) void ClearUpperHalves() {
    __builtin_ia32_vzeroupper();
}
#else
bool CanTellUpperHalves() {
    return false;
}
bool UpperHalvesInUse() {
    return false;
}
void ClearUpperHalves() {}
#endif

// The steps of a New Game on a playfield of the game's size, each named for its message: the
// first build from a blank surface makes the pixels, a later one clears them; a hill of long
// wide lines, the ground's fill, the notches, the landscape kept as the picture and brought
// back by a clear.
TEST(VectorStateTest, BuildingAFieldLeavesTheUpperHalvesUnused) {
    if (!CanTellUpperHalves()) GTEST_SKIP() << "this processor does not tell which registers are in use";
    Form form;
    PictureBoxStyle style;
    style.backColor = kSkyCyan;
    PictureBox field(form, form, "field", {120, 240, 11745, 6975}, style);
    field.SetScaleMode(Scale::Pixels);
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        ClearUpperHalves();
        field.ClearPicture();
        field.SetBackColor(kSkyCyan);
        field.SetForeColor(kGroundGreen);
        field.SetDrawWidth(2);
        EXPECT_FALSE(UpperHalvesInUse()) << "after the clear";
        for (int x = 0; x < 783; x += 19) field.Line(x, 300 + x % 90, x + 19, 300 + (x + 19) % 90);
        EXPECT_FALSE(UpperHalvesInUse()) << "after the hill";
        field.SetFillStyle(FillStyle::Solid);
        field.SetFillColor(kGroundGreen);
        field.FloodFill(1, 464, kGroundGreen);
        EXPECT_FALSE(UpperHalvesInUse()) << "after the ground's fill";
        field.FilledBox(100, 280, 130, 300, kSkyCyan);
        field.SetPictureToImage();
        EXPECT_FALSE(UpperHalvesInUse()) << "after the picture is kept";
        field.Cls();
        EXPECT_FALSE(UpperHalvesInUse()) << "after a clear back to the picture";
        ASSERT_EQ(field.PixelAt(1, 464), kGroundGreen);
    }
}

}  // namespace
