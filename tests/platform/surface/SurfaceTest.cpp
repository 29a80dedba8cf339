// The drawing surface's contracts: exact colours, the flood fill, the sprite copy, clearing
// and the two scales.
#include <gtest/gtest.h>

#include "assets/Palette.h"
#include "platform/controls/Controls.h"
#include "platform/window/Form.h"

using namespace platform;
using namespace assets::palette;

namespace {

class SurfaceTest : public ::testing::Test {
protected:
    // A 783 x 465 playfield, like the game's, in a window of its own.
    Form form;
    PictureBox field{form, form, "field", {120, 240, 11745, 6975}, Style()};

    static PictureBoxStyle Style() {
        PictureBoxStyle s;
        s.backColor = kSkyCyan;
        return s;
    }
    static int Differing(const Picture& a, const Picture& b) {
        if (a.width != b.width || a.height != b.height) return -1;
        int n = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
        return n;
    }
    int Count(Colour c) const {
        const Picture p = field.Snapshot();
        return static_cast<int>(std::count(p.pixels.begin(), p.pixels.end(), c));
    }
};

TEST_F(SurfaceTest, ImageHasThePlaceSizeInPixels) {
    EXPECT_EQ(field.ImageWidth(), 783);
    EXPECT_EQ(field.ImageHeight(), 465);
}

TEST_F(SurfaceTest, PointReturnsExactColoursAndNoColourOutside) {
    const Colour odd = RGB(1, 254, 3);
    field.SetDrawWidth(1);
    field.Line(10, 10, 10, 10, odd);
    EXPECT_EQ(field.Point(10, 10), odd);
    EXPECT_EQ(field.Point(9.6, 10.4), odd);  // fractions go to the nearest pixel
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {783, 0}, {0, 465}, {-5000, 100000}}) {
        EXPECT_EQ(field.Point(x, y), kNoColour) << x << "," << y;
    }
    EXPECT_NE(kNoColour, kSkyCyan);
    EXPECT_NE(kNoColour, RGB(255, 255, 255));
}

TEST_F(SurfaceTest, OnePixelLineCoversBothEndsAndNothingElse) {
    field.SetDrawWidth(1);
    field.Line(5, 7, 20, 7, kRedTank);
    for (int x = 5; x <= 20; ++x) EXPECT_EQ(field.PixelAt(x, 7), kRedTank) << x;
    EXPECT_EQ(field.PixelAt(4, 7), kSkyCyan);
    EXPECT_EQ(field.PixelAt(21, 7), kSkyCyan);
    EXPECT_EQ(Count(kRedTank), 16);
    EXPECT_DOUBLE_EQ(field.CurrentX(), 20);
    EXPECT_DOUBLE_EQ(field.CurrentY(), 7);
    field.LineTo(20, 9, kGroundGreen);  // from the current point
    EXPECT_EQ(field.PixelAt(20, 8), kGroundGreen);
    EXPECT_EQ(field.PixelAt(20, 9), kGroundGreen);
}

TEST_F(SurfaceTest, FilledBoxCoversBothCornersInAnyOrder) {
    field.FilledBox(30, 20, 10, 5, kRedTank);
    EXPECT_EQ(Count(kRedTank), 21 * 16);
    EXPECT_EQ(field.PixelAt(10, 5), kRedTank);
    EXPECT_EQ(field.PixelAt(30, 20), kRedTank);
    EXPECT_EQ(field.PixelAt(31, 20), kSkyCyan);
    EXPECT_EQ(field.PixelAt(30, 21), kSkyCyan);
    // Clipped at the edges.
    field.FilledBox(-10, -300, 2, 3, kGroundGreen);
    EXPECT_EQ(Count(kGroundGreen), 3 * 4);
}

TEST_F(SurfaceTest, CircleHasOutlineColourAndFillInside) {
    field.SetDrawWidth(2);
    field.SetFillStyle(FillStyle::Solid);
    field.SetFillColor(kGroundGreen);
    field.Circle(100, 100, 10, kRedTank);
    EXPECT_EQ(field.PixelAt(100, 100), kGroundGreen);
    EXPECT_EQ(field.PixelAt(110, 100), kRedTank);
    EXPECT_EQ(field.PixelAt(100, 90), kRedTank);
    EXPECT_EQ(field.PixelAt(113, 100), kSkyCyan);
    // Nothing but the three colours: no smoothing.
    EXPECT_EQ(Count(kSkyCyan) + Count(kGroundGreen) + Count(kRedTank), 783 * 465);
}

TEST_F(SurfaceTest, TinyCircleStillMarksItsPixel) {
    field.SetDrawWidth(2);
    field.SetFillStyle(FillStyle::Solid);
    field.SetFillColor(kRedTank);
    field.SetScaleMode(Scale::Twips);
    field.Circle(150 * 15, 50 * 15, 8, kRedTank);  // half a pixel across, widened by the pen
    EXPECT_EQ(field.Point(150 * 15, 50 * 15), kRedTank);
    EXPECT_GT(Count(kRedTank), 0);
    EXPECT_LE(Count(kRedTank), 16);
}

TEST_F(SurfaceTest, TwipsScaleDividesByFifteen) {
    field.SetDrawWidth(1);
    field.SetScaleMode(Scale::Twips);
    field.Line(150, 300, 150, 300, kRedTank);
    EXPECT_EQ(field.PixelAt(10, 20), kRedTank);
    EXPECT_EQ(field.Point(150, 300), kRedTank);
    EXPECT_EQ(field.Point(157, 307), kRedTank);    // 10.47, 20.47 go to the nearest pixel, 10, 20
    EXPECT_EQ(field.Point(142.5, 307), kRedTank);  // 9.5 goes to the even neighbour, 10
    field.SetScaleMode(Scale::Pixels);
    EXPECT_EQ(field.Point(10, 20), kRedTank);
}

TEST_F(SurfaceTest, ControlPlaceReadsInTheContainersScale) {
    PictureBox sprite(form, field, "sprite", {480, 5760, 240, 90}, PictureBoxStyle{});
    EXPECT_DOUBLE_EQ(sprite.Left(), 32);
    EXPECT_DOUBLE_EQ(sprite.Top(), 384);
    EXPECT_DOUBLE_EQ(sprite.Width(), 16);
    field.SetScaleMode(Scale::Twips);
    EXPECT_DOUBLE_EQ(sprite.Left(), 480);
    EXPECT_DOUBLE_EQ(sprite.Height(), 90);
    field.SetScaleMode(Scale::Pixels);
    sprite.Move(100, 200);
    EXPECT_DOUBLE_EQ(sprite.PlaceTwips().left, 1500);
    EXPECT_DOUBLE_EQ(sprite.Top(), 200);
    EXPECT_DOUBLE_EQ(sprite.Width(), 16);  // Move keeps the size
}

TEST_F(SurfaceTest, ClsBringsBackThePictureOrTheBackColour) {
    field.FilledBox(0, 0, 99, 99, kGroundGreen);
    field.SetPictureToImage();
    field.FilledBox(200, 200, 210, 210, kRedTank);
    field.SetCurrentX(50);
    field.Cls();
    EXPECT_EQ(field.PixelAt(205, 205), kSkyCyan);
    EXPECT_EQ(field.PixelAt(50, 50), kGroundGreen);
    EXPECT_DOUBLE_EQ(field.CurrentX(), 0);

    field.ClearPicture();
    field.SetBackColor(kBlack);  // with no picture the whole surface takes the colour
    EXPECT_EQ(Count(kBlack), 783 * 465);
    field.FilledBox(1, 1, 2, 2, kRedTank);
    field.Cls();
    EXPECT_EQ(Count(kBlack), 783 * 465);
}

// Whatever the picture holds, clearing brings back every pixel of it: runs of every length
// from one pixel up, across the places where the rows are looked at four and sixteen pixels at
// a time, colours that differ in one channel only, and a row that is one colour end to end.
TEST_F(SurfaceTest, ClsBringsBackEveryPixelOfThePicture) {
    const std::vector<std::pair<const char*, Colour (*)(int, int)>> patterns = {
        {"one colour", [](int, int) { return RGB(1, 2, 3); }},
        {"every pixel new", [](int x, int y) { return RGB(x % 256, y % 256, (x * 7 + y) % 256); }},
        {"runs of every length",
         [](int x, int y) {
             // Runs 1, 2, 3, ... pixels long, starting one pixel later on each row.
             int n = 0;
             for (int left = -(y % 37); left <= x; left += ++n) {
             }
             return n % 2 ? kGroundGreen : kSkyCyan;
         }},
        {"one channel apart", [](int x, int y) { return RGB(0, 192, (x / 5 + y) % 2); }},
        {"a landscape",
         [](int x, int y) { return y > 200 + (x * 3 % 50) || (x > 90 && x < 97) ? kGroundGreen : kSkyCyan; }},
    };
    for (const auto& [name, colourAt] : patterns) {
        Picture pattern;
        pattern.width = 783;
        pattern.height = 465;
        for (int y = 0; y < 465; ++y) {
            for (int x = 0; x < 783; ++x) pattern.pixels.push_back(colourAt(x, y));
        }
        // Kept by loading it, and kept again from the image as it stands.
        field.LoadPicture(pattern);
        field.FilledBox(0, 0, 782, 464, kBlack);
        field.Cls();
        EXPECT_EQ(Differing(field.Snapshot(), pattern), 0) << name << ", loaded";
        field.ClearPicture();
        field.SetPictureToImage();
        field.FilledBox(0, 0, 782, 464, kBlack);
        field.Cls();
        EXPECT_EQ(Differing(field.Snapshot(), pattern), 0) << name << ", kept from the image";
    }
}

// A picture kept before the field changes size comes back where both sizes overlap; what the
// picture does not cover is the background colour, and what the image does not cover of the
// picture is cut away.
TEST_F(SurfaceTest, ClsAfterAResizeBringsBackWhatThePictureCovers) {
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"wider and lower", 800, 400}, Case{"narrower and taller", 700, 500}}) {
        SCOPED_TRACE(c.name);
        field.Move(8, 16, 783, 465);
        field.ClearPicture();
        field.FilledBox(0, 0, 782, 464, kGroundGreen);
        field.FilledBox(690, 390, 782, 464, kRedTank);
        field.SetPictureToImage();
        field.Move(8, 16, c.width, c.height);
        ASSERT_EQ(field.ImageWidth(), c.width);
        ASSERT_EQ(field.ImageHeight(), c.height);
        field.FilledBox(0, 0, c.width - 1, c.height - 1, kBlack);
        field.Cls();
        const int right = std::min(c.width, 783) - 1, bottom = std::min(c.height, 465) - 1;
        EXPECT_EQ(field.PixelAt(0, 0), kGroundGreen);
        EXPECT_EQ(field.PixelAt(689, 389), kGroundGreen);
        EXPECT_EQ(field.PixelAt(right, bottom), kRedTank);
        EXPECT_EQ(Count(kSkyCyan), c.width * c.height - (right + 1) * (bottom + 1));
        EXPECT_EQ(Count(kBlack), 0);
    }
}

// ---- Flood fill -----------------------------------------------------------------------------

TEST_F(SurfaceTest, FloodFillStopsAtTheBorderColour) {
    field.SetFillStyle(FillStyle::Solid);
    field.SetFillColor(kRedTank);
    field.SetDrawWidth(1);
    // A green ring around (50, 50) with black and sky inside: both are filled.
    field.FilledBox(45, 45, 55, 48, kBlack);
    for (auto [x1, y1, x2, y2] :
         {std::tuple{40, 40, 60, 40}, {60, 40, 60, 60}, {60, 60, 40, 60}, {40, 60, 40, 40}}) {
        field.Line(x1, y1, x2, y2, kGroundGreen);
    }
    field.FloodFill(50, 50, kGroundGreen);
    EXPECT_EQ(Count(kRedTank), 19 * 19);
    EXPECT_EQ(field.PixelAt(41, 41), kRedTank);
    EXPECT_EQ(field.PixelAt(50, 46), kRedTank);
    EXPECT_EQ(field.PixelAt(40, 50), kGroundGreen);
    EXPECT_EQ(field.PixelAt(61, 50), kSkyCyan);
}

TEST_F(SurfaceTest, FloodFillIsFourConnected) {
    field.SetFillStyle(FillStyle::Solid);
    field.SetFillColor(kRedTank);
    field.SetDrawWidth(1);
    // A diagonal wall: pixels that touch only at corners let no 4-connected fill through.
    field.FilledBox(0, 0, 30, 30, kBlack);
    for (int i = 0; i <= 30; ++i) field.Line(i, 30 - i, i, 30 - i, kGroundGreen);
    field.FloodFill(0, 0, kGroundGreen);
    EXPECT_EQ(field.PixelAt(0, 0), kRedTank);
    EXPECT_EQ(field.PixelAt(14, 15), kRedTank);
    EXPECT_EQ(field.PixelAt(16, 15), kBlack);
    EXPECT_EQ(field.PixelAt(30, 30), kBlack);
    EXPECT_EQ(Count(kRedTank), 30 * 31 / 2);
}

TEST_F(SurfaceTest, FloodFillPaintsNothingFromABorderPixelOrOutside) {
    field.SetFillStyle(FillStyle::Solid);
    field.SetFillColor(kRedTank);
    field.FloodFill(10, 10, kSkyCyan);
    field.FloodFill(-1, 10, kGroundGreen);
    field.FloodFill(10, 465, kGroundGreen);
    EXPECT_EQ(Count(kRedTank), 0);
}

TEST_F(SurfaceTest, FloodFillOfTheWholeFieldIsClippedAtTheEdges) {
    field.SetFillStyle(FillStyle::Solid);
    field.SetFillColor(kGroundGreen);
    field.FloodFill(1, 464, kGroundGreen);
    EXPECT_EQ(Count(kGroundGreen), 783 * 465);
}

TEST_F(SurfaceTest, FloodFillWithTheRegionsOwnColourEnds) {
    field.SetFillStyle(FillStyle::Solid);
    field.SetFillColor(kSkyCyan);
    field.FloodFill(400, 200, kGroundGreen);
    EXPECT_EQ(Count(kSkyCyan), 783 * 465);
}

TEST_F(SurfaceTest, FloodFillThroughAMazeNeedsNoDeepRecursion) {
    // A serpentine of one-pixel corridors across the whole field: hundreds of thousands of
    // pixels reached through many turns.
    field.SetFillStyle(FillStyle::Solid);
    field.SetFillColor(kRedTank);
    field.SetDrawWidth(1);
    for (int y = 1; y < 465; y += 2) {
        field.Line(0, y, 782, y, kGroundGreen);
        const int gap = (y / 2) % 2 == 0 ? 782 : 0;
        field.Line(gap, y, gap, y, kSkyCyan);
    }
    field.FloodFill(0, 0, kGroundGreen);
    EXPECT_EQ(field.PixelAt(400, 464), kRedTank);
    EXPECT_EQ(Count(kSkyCyan), 0);
}

TEST_F(SurfaceTest, BoundedFloodFillNeverLeavesItsBox) {
    field.SetFillStyle(FillStyle::Solid);
    field.SetFillColor(kRedTank);
    field.FloodFill(100, 100, kGroundGreen, PixelRect{90, 95, 110, 105});
    EXPECT_EQ(Count(kRedTank), 21 * 11);
    EXPECT_EQ(field.PixelAt(89, 100), kSkyCyan);
    EXPECT_EQ(field.PixelAt(110, 105), kRedTank);
    // A box reaching past the image is cut at its edges; a seed outside the box paints nothing.
    field.FloodFill(0, 0, kGroundGreen, PixelRect{-50, -50, 4, 4});
    EXPECT_EQ(Count(kRedTank), 21 * 11 + 25);
    field.FloodFill(200, 200, kGroundGreen, PixelRect{0, 0, 10, 10});
    EXPECT_EQ(Count(kRedTank), 21 * 11 + 25);
}

TEST_F(SurfaceTest, FloodFillWithTransparentFillPaintsNothing) {
    field.SetFillStyle(FillStyle::Transparent);
    field.SetFillColor(kRedTank);
    field.FloodFill(10, 10, kGroundGreen);
    EXPECT_EQ(Count(kRedTank), 0);
}

// ---- Sprite copy ----------------------------------------------------------------------------

Picture Checker(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) p.pixels.push_back(RGB(x * 10, y * 20, (x + y) % 2 ? 255 : 0));
    }
    return p;
}

TEST_F(SurfaceTest, BitBltCopiesEveryPixelExactly) {
    PictureBox sprite(form, field, "sprite", {0, 0, 240, 90}, PictureBoxStyle{});
    const Picture pic = Checker(16, 6);
    sprite.SetPicture(pic);
    EXPECT_EQ(sprite.ImageWidth(), 16);
    EXPECT_EQ(sprite.ImageHeight(), 6);
    field.BitBlt(100, 50, 16, 6, sprite, 0, 0);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 16; ++x) EXPECT_EQ(field.PixelAt(100 + x, 50 + y), pic.At(x, y));
    }
    EXPECT_EQ(field.PixelAt(99, 50), kSkyCyan);
    EXPECT_EQ(field.PixelAt(116, 50), kSkyCyan);
    EXPECT_EQ(field.PixelAt(100, 56), kSkyCyan);
}

TEST_F(SurfaceTest, BitBltIsClippedAtEveryEdge) {
    PictureBox sprite(form, field, "sprite", {0, 0, 240, 90}, PictureBoxStyle{});
    const Picture pic = Checker(16, 6);
    sprite.SetPicture(pic);
    struct Case {
        int x, y, visible;
    };
    for (Case c : {Case{-10, 0, 6 * 6}, Case{0, -4, 16 * 2}, Case{775, 462, 8 * 3}, Case{783, 0, 0},
                   Case{-16, -6, 0}}) {
        field.SetBackColor(kSkyCyan);
        field.BitBlt(c.x, c.y, 16, 6, sprite, 0, 0);
        int copied = 0;
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 16; ++x) {
                const Colour got = field.PixelAt(c.x + x, c.y + y);
                if (got == kNoColour) continue;
                EXPECT_EQ(got, pic.At(x, y)) << c.x << "," << c.y;
                ++copied;
            }
        }
        EXPECT_EQ(copied, c.visible) << c.x << "," << c.y;
        EXPECT_EQ(783 * 465 - Count(kSkyCyan), copied) << "nothing else changed";
    }
}

}  // namespace
