// What a shot leaves on the field: nothing along its path, a crater where it lands, and the
// tanks whole beside it.
#include <gtest/gtest.h>

#include <cmath>

#include "ShotFixture.h"

using namespace shot_testing;

namespace {

class TraceTest : public ShotFixture {
protected:
    // Flies the shell step by step until the shot ends.
    void FlyToTheEnd() {
        for (int i = 0; i < 5000 && Firing == True; ++i) Step();
        ASSERT_EQ(Firing, False) << "the shell is still flying";
    }
    // Pixels that differ between two pictures, outside the disc of `radius` round (cx, cy).
    static int ChangedOutside(const platform::Picture& a, const platform::Picture& b, double cx,
                              double cy, double radius) {
        int changed = 0;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                if (std::hypot(x - cx, y - cy) <= radius) continue;
                if (a.At(x, y) != b.At(x, y)) ++changed;
            }
        }
        return changed;
    }
};

TEST_F(TraceTest, AShotLeavesNothingOnItsPathButItsCrater) {
    // Ground from row 400 (none in the last case), Red at (100, 393) and Blue at (600, 393).
    struct Case {
        const char* what;
        Flag red;
        AimData aim;
        int groundRow;
    };
    const Case cases[] = {
        {"a short lob", True, {30, 300}, 400},
        {"a long shot to the right", True, {50, 700}, 400},
        {"out over the left edge and in at the right", True, {-45, 600}, 400},
        {"high from Blue", False, {-20, 900}, 400},
        {"flat and fast, across both edges", False, {85, 1000}, 400},
        {"nearly straight up", True, {3, 800}, 400},
        {"out through the bottom", True, {40, 500}, 465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildField(c.groundRow, 100, 393, 600, 393);
        (c.red == True ? RedAim : BlueAim) = c.aim;
        form().SetupTurn(c.red);
        form().TankFresh();
        const platform::Picture before = form().pctField.Snapshot();
        PressKey(Qt::Key_Space);
        ASSERT_EQ(Firing, True);
        FlyToTheEnd();
        ASSERT_EQ(form().lblRedScore.Caption(), "0000") << "the shot destroyed a tank";
        ASSERT_EQ(form().lblBlueScore.Caption(), "0000") << "the shot destroyed a tank";
        const platform::Picture after = form().pctField.Snapshot();
        // The crater: 10 pixels round the pixel of the shell's last place, widened by the pen.
        const double cx = platform::RoundHalfEven(form().ShotX / 15);
        const double cy = platform::RoundHalfEven(form().ShotY / 15);
        EXPECT_EQ(ChangedOutside(before, after, cx, cy, 11.5), 0);
        int orange = 0;
        for (platform::Colour p : after.pixels) orange += p == kShellOrange;
        EXPECT_EQ(orange, 0);
    }
}

TEST_F(TraceTest, TheProbesReadTheFieldBeforeTheTanksAreRedrawn) {
    // Red at (400, 300), nothing below it down to row 320. The shell leaves the old place just
    // inside the tank's edge row, three pixels from its new place, and this step's erase has
    // cleared that tank pixel: a probe then finds sky there, though the redraw that follows
    // brings the tank back under it.
    struct Case {
        const char* what;
        double oldY, velY;  // pixels; the step moves the shell velY / 75 pixels up
        bool kills;
    };
    const Case cases[] = {
        {"falling out of the bottom row", 305, -225, false},
        {"rising out of the top row", 300, 225, false},
        {"falling onto the bottom row, not yet cleared", 299, -225, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form().cmdFire.SetCaption("FIRE!!!");
        form().lblBlueScore.SetCaption("0000");
        BuildField(320, 400, 300, 700, 313);
        RedsTurn = False;
        ShellAt(0, 0, 0, c.velY);
        form().ShotX = 408 * 15;
        form().ShotY = c.oldY * 15;
        Step();
        EXPECT_EQ(form().lblBlueScore.Caption(), c.kills ? "0001" : "0000");
        EXPECT_EQ(Firing, c.kills ? False : True);
        Firing = False;
        form().tmTimer.SetEnabled(false);
    }
}

TEST_F(TraceTest, ACraterBesideATankLeavesTheTankWhole) {
    // Ground from row 308, two rows under the tanks' feet; each shell lands close enough for
    // its crater to bite into the tank and its barrel, then the tanks are drawn again.
    struct Case {
        const char* what;
        double x, y;  // where the shell comes down
        AimData red, blue;
    };
    const Case cases[] = {
        {"right of Red", 220, 306, {30, 300}, {-30, 300}},
        {"left of Red, under its barrel", 196, 306, {-80, 300}, {-30, 300}},
        {"left of Blue", 596, 306, {30, 300}, {-60, 300}},
        {"right of Blue, under its barrel", 620, 306, {30, 300}, {85, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildField(308, 200, 300, 600, 300);
        RedAim = c.red;
        BlueAim = c.blue;
        form().SetupTurn(True);
        form().TankFresh();
        const platform::Picture before = form().pctField.Snapshot();
        ShellAt(c.x, c.y, 0, -100);
        Step();
        ASSERT_EQ(Firing, False);
        ASSERT_EQ(form().lblStat.Caption(), "Blue's Turn");
        const platform::Picture after = form().pctField.Snapshot();
        // Every pixel of both tanks and their barrels is there again, also where the crater
        // was dug over them.
        int lost = 0, underCrater = 0;
        for (int y = 0; y < before.height; ++y) {
            for (int x = 0; x < before.width; ++x) {
                const platform::Colour p = before.At(x, y);
                if (p != kRedTank && p != kBlueTank) continue;
                if (after.At(x, y) != p) ++lost;
                if (std::hypot(x - c.x, y - c.y) <= 10) ++underCrater;
            }
        }
        EXPECT_EQ(lost, 0);
        EXPECT_GT(underCrater, 0);
        EXPECT_EQ(ChangedOutside(before, after, c.x, c.y, 11.5), 0);
    }
}

}  // namespace
