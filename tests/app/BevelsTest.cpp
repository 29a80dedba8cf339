// The bevelled frames on the window: where each ring lies and in which colours, which tags ask
// for a frame, what happens at the window's edge, and what a frame leaves alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/GameFixture.h"

using namespace platform;
using namespace GAMESTUFF;
using testing_support::GameFixture;

namespace {

enum class Bevel { None, Sunken, Raised };

// A framed control's place in window pixels and the bevel it should get.
struct Frame {
    int left, top, width, height;
    Bevel bevel;
};

// The frames of the layout, in the order the paint draws them (last control first).
constexpr Frame kInset{8, 496, 783, 73, Bevel::Sunken};
constexpr Frame kOutset{16, 504, 767, 57, Bevel::Raised};
constexpr Frame kScores{344, 512, 430, 41, Bevel::Sunken};
constexpr Frame kField{8, 16, 783, 465, Bevel::Sunken};

void Set(Picture& pic, int x, int y, Colour c) {
    if (x < 0 || y < 0 || x >= pic.width || y >= pic.height) return;
    pic.pixels[static_cast<size_t>(y) * pic.width + x] = c;
}

// Ring i is the outline from column left - i to left + width + i - 1 and row top - i to
// top + height + i - 1; its top-left and bottom-left corners take the top-and-left colour, the
// other two the bottom-and-right colour. Pixels off the picture are clipped.
void DrawFrame(Picture& pic, const Frame& f) {
    if (f.bevel == Bevel::None) return;
    const Colour topLeft = f.bevel == Bevel::Sunken ? kBevelGrey : kWhite;
    const Colour bottomRight = f.bevel == Bevel::Sunken ? kWhite : kBevelGrey;
    for (int i = 1; i <= 3; ++i) {
        const int left = f.left - i, right = f.left + f.width + i - 1;
        const int top = f.top - i, bottom = f.top + f.height + i - 1;
        for (int x = left; x <= right; ++x) {
            Set(pic, x, top, x == right ? bottomRight : topLeft);
            Set(pic, x, bottom, x == left ? topLeft : bottomRight);
        }
        for (int y = top + 1; y < bottom; ++y) {
            Set(pic, left, y, topLeft);
            Set(pic, right, y, bottomRight);
        }
    }
}

std::string Hex(Colour c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
    return buf;
}

// Empty when the two agree; else how many pixels differ and the first few of them.
std::string Differences(const Picture& actual, const Picture& expected) {
    if (actual.width != expected.width || actual.height != expected.height) {
        return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
               " instead of " + std::to_string(expected.width) + "x" +
               std::to_string(expected.height);
    }
    std::string listed;
    int count = 0;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            if (actual.At(x, y) == expected.At(x, y)) continue;
            if (++count <= 8) {
                listed += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                          Hex(actual.At(x, y)) + " not " + Hex(expected.At(x, y));
            }
        }
    }
    return count ? std::to_string(count) + " pixels differ:" + listed : "";
}

class BevelsTest : public GameFixture {
protected:
    // The window surface with nothing on it but the given frames, drawn in this order.
    Picture Expected(const std::vector<Frame>& frames) {
        const Picture painted = form().PaintSurface();
        Picture pic{painted.width, painted.height,
                    std::vector<Colour>(painted.pixels.size(), ButtonFaceColour())};
        for (const Frame& f : frames) DrawFrame(pic, f);
        return pic;
    }
};

TEST_F(BevelsTest, WindowShowsTheFourFramesOfTheLayoutAndNothingElse) {
    EXPECT_EQ(Differences(form().PaintSurface(), Expected({kInset, kOutset, kScores, kField})), "");
}

TEST_F(BevelsTest, RingsStandOneToThreePixelsOutsideTheControl) {
    struct Spot {
        const char* what;
        int x, y;
        Colour colour;
    };
    const Spot spots[] = {
        // The playfield, sunken: its innermost ring starts at column 7, row 15.
        {"field ring 1 top-left", 7, 15, kBevelGrey},
        {"field ring 2 top-left", 6, 14, kBevelGrey},
        {"field ring 3 top-left", 5, 13, kBevelGrey},
        {"field ring 1 top", 8, 15, kBevelGrey},
        {"field ring 1 left", 7, 16, kBevelGrey},
        {"field ring 1 top-right", 791, 15, kWhite},
        {"field ring 1 right", 791, 16, kWhite},
        {"field ring 1 bottom-right", 791, 481, kWhite},
        {"field ring 1 bottom", 8, 481, kWhite},
        {"field ring 1 bottom-left", 7, 481, kBevelGrey},
        {"field ring 3 top-right", 793, 13, kWhite},
        {"field ring 3 bottom-right", 793, 483, kWhite},
        {"field ring 3 bottom-left", 5, 483, kBevelGrey},
        {"field's own corner", 8, 16, ButtonFaceColour()},
        {"field's own far corner", 790, 480, ButtonFaceColour()},
        {"beyond ring 3", 4, 12, ButtonFaceColour()},
        // The raised plate of the lower panel: the colours the other way round.
        {"plate ring 1 top-left", 15, 503, kWhite},
        {"plate ring 1 top-right", 783, 503, kBevelGrey},
        {"plate ring 1 bottom-right", 783, 561, kBevelGrey},
        {"plate ring 1 bottom-left", 15, 561, kWhite},
        {"plate ring 3 top", 100, 501, kWhite},
        {"plate ring 3 right", 785, 530, kBevelGrey},
    };
    const Picture painted = form().PaintSurface();
    for (const Spot& s : spots) {
        EXPECT_EQ(Hex(painted.At(s.x, s.y)), Hex(s.colour)) << s.what;
    }
}

TEST_F(BevelsTest, TagAsksForAFrameWhereverTheMarkerStandsAndInAnyCase) {
    struct Case {
        const char* tag;
        bool visible;
        Bevel bevel;
    };
    const Case cases[] = {
        {"/3D/", true, Bevel::Sunken},
        {"/3DUP/", true, Bevel::Raised},
        {"/3d/", true, Bevel::Sunken},
        {"/3dUp/", true, Bevel::Raised},
        {"score well /3D/ here", true, Bevel::Sunken},
        {"plate/3dup/x", true, Bevel::Raised},
        {"/3DUP//3D/", true, Bevel::Sunken},  // both markers: sunken only
        {"/3D//3DUP/", true, Bevel::Sunken},
        {"", true, Bevel::None},
        {"3D", true, Bevel::None},
        {"/3D", true, Bevel::None},
        {"/3 D/", true, Bevel::None},
        {"3DUP/", true, Bevel::None},
        {"/3D/", false, Bevel::None},  // hidden controls get no frame
        {"/3DUP/", false, Bevel::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tag \"") + c.tag + "\"" + (c.visible ? "" : ", hidden"));
        form().imgScores.SetTag(c.tag);
        form().imgScores.SetVisible(c.visible);
        Frame scores = kScores;
        scores.bevel = c.bevel;
        EXPECT_EQ(Differences(form().PaintSurface(), Expected({kInset, kOutset, scores, kField})),
                  "");
    }
}

TEST_F(BevelsTest, ControlAtTheWindowsEdgeLosesOnlyTheClippedPartOfItsRings) {
    const Picture painted = form().PaintSurface();
    const int w = 20, h = 8;
    struct Case {
        const char* where;
        int left, top;
    };
    const Case cases[] = {
        {"one pixel from the top-left corner", 1, 1},
        {"in the top-left corner", 0, 0},
        {"partly outside", -5, -3},
        {"one pixel from the bottom-right corner", painted.width - w - 1, painted.height - h - 1},
        {"in the bottom-right corner", painted.width - w, painted.height - h},
        {"wholly outside", -40, -40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Between paints the window is in pixels, so the move is in pixels too.
        form().imgScores.Move(c.left, c.top, w, h);
        const Frame moved{c.left, c.top, w, h, Bevel::Sunken};
        EXPECT_EQ(Differences(form().PaintSurface(), Expected({kInset, kOutset, moved, kField})),
                  "");
    }
}

TEST_F(BevelsTest, EarlierControlsFrameIsDrawnOverALaterOnesWhereTheyCross) {
    // The score well moved so that its right side crosses the top of the playfield's frame;
    // the playfield was created earlier, so its rings are drawn after the well's.
    form().imgScores.Move(400, 5, 20, 20);
    const Frame moved{400, 5, 20, 20, Bevel::Sunken};
    const Picture painted = form().PaintSurface();
    EXPECT_EQ(Differences(painted, Expected({kInset, kOutset, moved, kField})), "");
    EXPECT_EQ(Hex(painted.At(420, 14)), Hex(kBevelGrey));  // the field's top, not the well's right
}

TEST_F(BevelsTest, EveryPaintDrawsTheSameFramesAndLeavesTheDesignScaleAndPen) {
    // Whatever the window's scale and pen before a paint, the frames come out the same and the
    // design values stand afterwards.
    form().SetScaleMode(Scale::Twips);
    form().SetDrawWidth(3);
    const Picture first = form().PaintSurface();
    EXPECT_EQ(form().ScaleMode(), Scale::Pixels);
    EXPECT_EQ(form().DrawWidth(), 5);
    EXPECT_EQ(form().ForeColor(), kBlack);

    const Picture second = form().PaintSurface();
    EXPECT_EQ(Differences(second, first), "");
    EXPECT_EQ(Differences(second, Expected({kInset, kOutset, kScores, kField})), "");
    EXPECT_EQ(form().ScaleMode(), Scale::Pixels);
    EXPECT_EQ(form().DrawWidth(), 5);
}

TEST_F(BevelsTest, DrawingStateOfOtherSurfacesIsLeftAlone) {
    const Picture fieldBefore = form().pctField.Snapshot();
    form().PaintSurface();
    EXPECT_EQ(Differences(form().pctField.Snapshot(), fieldBefore), "");
    EXPECT_EQ(form().pctField.ScaleMode(), Scale::Pixels);
    EXPECT_EQ(form().pctField.DrawWidth(), 2);
}

class BevelsOnScreenTest : public BevelsTest {
protected:
    void SetUp() override {
        // A hand-made field whose outermost pixels are marked, so that a frame drawn one pixel
        // too far in shows at once: sky above, ground below row 300, a red outline.
        PictureBox& field = form().pctField;
        field.FilledBox(0, 0, 782, 464, kSkyCyan);
        field.FilledBox(0, 300, 782, 464, kGroundGreen);
        field.FilledBox(0, 0, 782, 0, kRedTank);
        field.FilledBox(0, 464, 782, 464, kRedTank);
        field.FilledBox(0, 0, 0, 464, kRedTank);
        field.FilledBox(782, 0, 782, 464, kRedTank);
        // The readout box lies over the field's top-left corner; out of the way here.
        form().Coordinate.SetVisible(false);
    }
};

TEST_F(BevelsOnScreenTest, PlayfieldShowsItsOwnPixelsInsideItsFrame) {
    const Picture shot = form().Grab();
    const Picture field = form().pctField.Snapshot();
    ASSERT_EQ(field.width, 783);
    ASSERT_EQ(field.height, 465);
    Picture seen{field.width, field.height, {}};
    for (int y = 0; y < field.height; ++y) {
        for (int x = 0; x < field.width; ++x) seen.pixels.push_back(shot.At(8 + x, 16 + y));
    }
    EXPECT_EQ(Differences(seen, field), "");
}

TEST_F(BevelsOnScreenTest, EveryRingPixelShowsOnScreen) {
    const Picture shot = form().Grab();
    const Picture background = Expected({});
    const Picture framed = Expected({kInset, kOutset, kScores, kField});
    int ringPixels = 0;
    for (int y = 0; y < framed.height; ++y) {
        for (int x = 0; x < framed.width; ++x) {
            if (framed.At(x, y) == background.At(x, y)) continue;
            ++ringPixels;
            EXPECT_EQ(Hex(shot.At(x, y)), Hex(framed.At(x, y))) << "at " << x << "," << y;
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(ringPixels, 0);
}

TEST_F(BevelsOnScreenTest, LowerPanelReadsAsOneSurface) {
    // The frames only read as bevels on a background that is neither of their colours.
    const Colour face = ButtonFaceColour();
    EXPECT_EQ(form().BackColor(), face);
    EXPECT_NE(face, kBevelGrey);
    EXPECT_NE(face, kWhite);

    // Opaque and transparent labels alike show the window's background around their text.
    const Picture shot = form().Grab();
    for (const Label* label : {&form().lblAngle, &form().lblAng, &form().lblPower, &form().lblPow,
                               &form().lblStat, &form().lblRed, &form().lblBlue}) {
        SCOPED_TRACE(label->Name());
        const PixelRect r = label->PixelPlace();
        std::map<Colour, int> seen;
        for (int y = r.top + 1; y < r.bottom; ++y) {
            for (int x = r.left + 1; x < r.right; ++x) ++seen[shot.At(x, y)];
        }
        Colour most = kNoColour;
        for (const auto& [colour, count] : seen) {
            if (most == kNoColour || count > seen[most]) most = colour;
        }
        EXPECT_EQ(Hex(most), Hex(face));
    }
    // Between the frames the panel is plain background.
    for (auto [x, y] : {std::pair{4, 490}, std::pair{10, 500}, std::pair{20, 508},
                        std::pair{340, 530}, std::pair{778, 530}}) {
        EXPECT_EQ(Hex(shot.At(x, y)), Hex(face)) << "at " << x << "," << y;
    }
}

}  // namespace
