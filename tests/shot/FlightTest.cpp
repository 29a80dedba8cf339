// The launch and the flight: motion, gravity, the edges, the hit tests and the end of a shot.
#include <gtest/gtest.h>

#include <QTimer>
#include <cmath>

#include "ShotFixture.h"

using namespace shot_testing;
using Cues = std::vector<std::string>;
using testing_support::Waves;

namespace {

class FlightTest : public ShotFixture {};

TEST_F(FlightTest, LaunchPutsTheShellAboveTheFiringTankAndStartsTheTimer) {
    BuildField(400, 100, 300, 600, 300);
    form().cmdFire_Click();
    EXPECT_DOUBLE_EQ(form().ShotX, 108 * 15);
    EXPECT_DOUBLE_EQ(form().ShotY, 300 * 15 - 5);
    EXPECT_DOUBLE_EQ(VelX, SinDeg(30) * 300);
    EXPECT_DOUBLE_EQ(VelY, CosDeg(30) * 300);
    EXPECT_EQ(Firing, True);
    EXPECT_EQ(form().JustFired, True);
    EXPECT_TRUE(form().tmTimer.Enabled());
    EXPECT_EQ(form().pctField.MousePointer(), 99);
    EXPECT_EQ(form().pctField.ScaleMode(), platform::Scale::Pixels);
    EXPECT_EQ(form().lblStat.Caption(), "FIRE!!!");
}

TEST_F(FlightTest, LaunchCuesByTurnAndByTheDraw) {
    struct Case {
        Flag redsTurn;
        float draw;
        Cues cues;
    };
    const Case cases[] = {
        {True, 0.5f, {"REDGUN"}},   {True, 0.75f, {"FIRE", "REDGUN"}},
        {True, 0.8f, {"REDGUN"}},   {False, 0.7999f, {"FIRE", "BLUEGUN"}},
        {False, 0.0f, {"BLUEGUN"}},
    };
    for (const Case& c : cases) {
        BuildField(400, 100, 300, 600, 300);
        RedsTurn = c.redsTurn;
        random.Queue({c.draw});
        form().cmdFire_Click();
        EXPECT_EQ(sound.Paths(), Waves(c.cues)) << c.draw;
        EXPECT_DOUBLE_EQ(form().ShotX, (c.redsTurn == True ? 108 : 608) * 15);
        Firing = False;
        form().tmTimer.SetEnabled(false);
    }
}

TEST_F(FlightTest, VelocityFollowsTheAimOfTheSideToMove) {
    struct Case {
        std::int16_t angle, power;
        double x, y;
    };
    for (Case c : {Case{0, 500, 0, 500}, Case{90, 1000, 1000, 0}, Case{-90, 200, -200, 0},
                   Case{30, 300, 150, 259.8}, Case{-30, 0, 0, 0}}) {
        RedsTurn = False;
        BlueAim = {c.angle, c.power};
        RedAim = {1, 1};
        const Velocity v = ShotVelocity();
        EXPECT_NEAR(v.X, c.x, 0.1) << c.angle;
        EXPECT_NEAR(v.Y, c.y, 0.1) << c.angle;
    }
}

TEST_F(FlightTest, PowerZeroDropsStraightDownAndMissesItsOwnTankForTenSteps) {
    BuildField(400, 100, 300, 600, 300);
    RedAim = {0, 0};
    form().scrAngle.SetValue(0);
    form().scrPower.SetValue(0);
    form().cmdFire_Click();
    std::vector<double> drops;
    for (int i = 0; i < 10; ++i) {
        const double before = form().ShotY;
        Step();
        drops.push_back(form().ShotY - before);
        EXPECT_EQ(Firing, True) << "step " << i + 1;
        EXPECT_DOUBLE_EQ(form().ShotX, 108 * 15);
    }
    EXPECT_EQ(drops, (std::vector<double>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18}));
    EXPECT_EQ(form().Ticks, 10);
    EXPECT_EQ(form().lblBlueScore.Caption(), "0000");

    // The eleventh step still finds its own tank: now it counts, and Blue scores.
    Step();
    EXPECT_EQ(form().lblBlueScore.Caption(), "0001");
    EXPECT_EQ(form().lblRedScore.Caption(), "0000");
    EXPECT_EQ(form().RedLost, True);
    EXPECT_EQ(form().lblStat.Caption(), "Red is destroyed!");
    EXPECT_EQ(form().cmdFire.Caption(), "RESET");
    EXPECT_EQ(Firing, False);
    EXPECT_EQ(GameOn, False);
    EXPECT_FALSE(form().tmTimer.Enabled());
    EXPECT_EQ(form().pctField.MousePointer(), 1);
    EXPECT_EQ(RedsTurn, True);  // the turn does not pass after a kill
}

TEST_F(FlightTest, GravityActsAfterTheMove) {
    BuildField(465, 100, 300, 600, 300);
    ShellAt(300, 100, 50, 100);
    Step();
    EXPECT_DOUBLE_EQ(form().ShotX, 300 * 15);
    EXPECT_DOUBLE_EQ(form().ShotY, 100 * 15);
    EXPECT_DOUBLE_EQ(VelY, 90);
    Step();
    EXPECT_DOUBLE_EQ(form().ShotX, 300 * 15 + 10);
    EXPECT_DOUBLE_EQ(form().ShotY, 100 * 15 - 18);
    EXPECT_DOUBLE_EQ(VelX, 50);
}

TEST_F(FlightTest, TheShellIsDrawnOrangeAndItsOldPlaceErased) {
    BuildField(465, 100, 300, 600, 300);
    ShellAt(300, 100, 0, 300);
    Step();
    EXPECT_EQ(Field(300, 100), kShellOrange);
    Step();  // moved up by 58 twips, about four pixels
    EXPECT_EQ(Field(300, 100), kSkyCyan);
    EXPECT_EQ(form().pctField.Point(form().ShotX / 15, form().ShotY / 15), kShellOrange);
    EXPECT_EQ(form().pctField.FillColor(), kGroundGreen);
    EXPECT_EQ(form().pctField.ScaleMode(), platform::Scale::Pixels);
}

TEST_F(FlightTest, OutcomeOfTheProbes) {
    // Ground two rows below the tanks' feet; every case puts the shell so that its probes,
    // three pixels above and below it, find what the case names.
    struct Case {
        const char* what;
        int redLeft, redTop, blueLeft, blueTop;
        double x, y;
        const char* status;
        const char* redScore;
        const char* blueScore;
        Cues cues;
    };
    const Case cases[] = {
        {"ground beats a tank",
         100,
         300,
         400,
         300,
         408,
         305,
         "Red's Turn",
         "0000",
         "0000",
         {"GREENHIT"}},
        {"blue beats red",
         400,
         290,
         400,
         298,
         408,
         296,
         "Blue is destroyed!",
         "0001",
         "0000",
         {"BLUEHIT"}},
        {"red alone",
         400,
         290,
         600,
         300,
         408,
         287,
         "Red is destroyed!",
         "0000",
         "0001",
         {"REDHIT"}},
        {"blue alone",
         100,
         300,
         400,
         300,
         408,
         299,
         "Blue is destroyed!",
         "0001",
         "0000",
         {"BLUEHIT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form().lblRedScore.SetCaption("0000");
        form().lblBlueScore.SetCaption("0000");
        form().cmdFire.SetCaption("FIRE!!!");
        BuildField(308, c.redLeft, c.redTop, c.blueLeft, c.blueTop);
        RedsTurn = False;  // Blue fired; a ground hit hands the turn to Red
        ShellAt(c.x, c.y, 0, -100);
        Step();
        EXPECT_EQ(form().lblStat.Caption(), c.status);
        EXPECT_EQ(form().lblRedScore.Caption(), c.redScore);
        EXPECT_EQ(form().lblBlueScore.Caption(), c.blueScore);
        EXPECT_EQ(sound.Paths(), Waves(c.cues));
        EXPECT_EQ(Firing, False);
    }
}

TEST_F(FlightTest, TankHitGuard) {
    // The shell sits on the blue tank's top; whether it counts depends on the steps since the
    // launch and on the vertical speed after this step's gravity.
    struct Case {
        std::int16_t ticksBefore;
        double velYAfter;
        bool kills;
    };
    const Case cases[] = {
        {9, -50, false},    {10, -50, true},     {200, 9.5, false},  {200, 10.5, false},
        {200, -10, false},  {200, -10.4, false}, {200, 10.51, true}, {200, 9.49, true},
        {200, -9.5, false}, {200, -11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticksBefore << " ticks, VelY " << c.velYAfter);
        form().lblRedScore.SetCaption("0000");
        form().cmdFire.SetCaption("FIRE!!!");
        BuildField(400, 100, 300, 400, 300);
        ShellAt(408, 302, 0, c.velYAfter + 10, c.ticksBefore);
        Step();
        EXPECT_EQ(form().lblRedScore.Caption(), c.kills ? "0001" : "0000");
        EXPECT_EQ(Firing, c.kills ? False : True);
        EXPECT_EQ(GameOn, c.kills ? False : True);
        Firing = False;
        form().tmTimer.SetEnabled(false);
    }
}

// Where a coordinate lies just off a half pixel, the single-precision value the surface is
// handed sits on the half itself and goes to the even pixel; the double would go the other way.
bool SingleAndDoubleRoundApart(double v) {
    return platform::RoundHalfEven(v) != platform::RoundHalfEven(static_cast<float>(v));
}

TEST_F(FlightTest, TheProbesAreReadAtSinglePrecision) {
    // Ground fills the field from `groundRow` down, or from `groundColumn` rightwards.
    struct Case {
        const char* what;
        double pixelX, pixelY;  // the shell's place once it has moved, in pixels
        int groundRow, groundColumn;
        bool hits;
    };
    const Case cases[] = {
        {"lower probe just past 300.5: row 300, above the ground", 300, 297.5 + 4e-6, 301, 783,
         false},
        {"lower probe just short of 301.5: row 302, on the ground", 300, 298.5 - 4e-6, 302, 783,
         true},
        {"column just past 400.5: 400, short of the ground", 400.5 + 4e-6, 100, 465, 401, false},
        {"column just short of 401.5: 402, on the ground", 401.5 - 4e-6, 100, 465, 402, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SingleAndDoubleRoundApart(c.pixelY + 3) || SingleAndDoubleRoundApart(c.pixelX));
        BuildField(c.groundRow, 100, 300, 600, 300);
        if (c.groundColumn < 783)
            form().pctField.FilledBox(c.groundColumn, 0, 782, 464, kGroundGreen);
        ShellAt(0, 0, 0, 0);
        form().ShotX = c.pixelX * 15;
        form().ShotY = c.pixelY * 15;
        Step();
        EXPECT_EQ(Firing, c.hits ? False : True);
        EXPECT_EQ(sound.Paths(), Waves(c.hits ? Cues{"GREENHIT"} : Cues{}));
        Firing = False;
        form().tmTimer.SetEnabled(false);
    }
}

TEST_F(FlightTest, TheDiscsAreDrawnFromSinglePrecisionCentres) {
    // Each disc drawn from a centre just off a half pixel must land where it lands from the
    // half itself, the value the single-precision centre holds.
    struct Case {
        const char* what;
        double shotX, shotY;  // twips, before the step
        double offX, offY;    // how far off the half pixel
        double velX;
        int groundRow;
    };
    const Case cases[] = {
        {"the shell, across", 300 * 15 + 7.5, 100 * 15, 1e-4, 0, 0, 465},
        {"the shell, down", 300 * 15, 100 * 15 + 7.5, 0, 3e-5, 0, 465},
        {"the erase at the old place", 300 * 15 + 7.5, 100 * 15, 1e-4, 0, 3000, 465},
        {"the crater", 300 * 15 + 7.5, 297 * 15, 1e-4, 0, 0, 300},
    };
    auto fieldAfterStep = [&](const Case& c, double offX, double offY) {
        BuildField(c.groundRow, 100, 200, 600, 200);
        // Something for the erase to clear where a moving shell starts.
        if (c.velX != 0) form().pctField.FilledBox(296, 96, 304, 104, kShellOrange);
        ShellAt(0, 0, c.velX, 0);
        form().ShotX = c.shotX + offX;
        form().ShotY = c.shotY + offY;
        Step();
        Firing = False;
        form().tmTimer.SetEnabled(false);
        return form().pctField.Snapshot().pixels;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SingleAndDoubleRoundApart((c.shotX + c.offX) / 15) ||
                    SingleAndDoubleRoundApart((c.shotY + c.offY) / 15));
        EXPECT_TRUE(fieldAfterStep(c, c.offX, c.offY) == fieldAfterStep(c, 0, 0));
    }
}

TEST_F(FlightTest, ShellWrapsAtBothSideEdgesAfterTheReadout) {
    struct Case {
        double startX, velX;
        double wrappedX;
        const char* readout;
    };
    for (Case c : {Case{5, -100, 783 * 15, "784, 365"}, Case{783 * 15 - 5, 100, 0, "-1, 365"}}) {
        SCOPED_TRACE(c.readout);
        BuildField(465, 100, 300, 600, 300);
        form().ShotX = c.startX;
        form().ShotY = 100 * 15;
        VelX = c.velX;
        VelY = 0;
        form().Ticks = 20;
        Firing = True;
        form().tmTimer.SetEnabled(true);
        Step();
        EXPECT_DOUBLE_EQ(form().ShotX, c.wrappedX);
        EXPECT_EQ(Firing, True);
        EXPECT_EQ(form().Coordinate.Snapshot().pixels, Readout(c.readout).pixels);
        Firing = False;
    }
}

TEST_F(FlightTest, ReadoutShowsDistanceFromTheRightEdgeAndHeightAboveTheBottom) {
    BuildField(465, 100, 300, 600, 300);
    ShellAt(100.5, 64.2, 0, 0);
    Step();
    EXPECT_EQ(form().Coordinate.Snapshot().pixels, Readout("682, 400").pixels);
    EXPECT_NE(form().Coordinate.Snapshot().pixels, Readout("683, 400").pixels);
}

TEST_F(FlightTest, AShellFallingOutThroughTheBottomPassesTheTurn) {
    BuildField(465, 100, 300, 600, 300);  // no ground at all
    ShellAt(300, 465.5, 0, -100);
    Step();
    EXPECT_EQ(Firing, False);
    EXPECT_FALSE(form().tmTimer.Enabled());
    EXPECT_EQ(RedsTurn, False);
    EXPECT_EQ(form().lblStat.Caption(), "Blue's Turn");
    EXPECT_EQ(form().lblStat.ForeColor(), kBlueTank);
    EXPECT_EQ(form().scrAngle.Value(), -30);
    EXPECT_EQ(form().scrPower.Value(), 300);
    EXPECT_TRUE(sound.Paths().empty());
    EXPECT_EQ(form().ShotOver, False);
}

TEST_F(FlightTest, AShellAboveTheFieldFliesOn) {
    BuildField(400, 100, 300, 600, 300);
    ShellAt(300, -2000, 0, 0);
    Step();
    EXPECT_EQ(Firing, True);
}

TEST_F(FlightTest, GroundHitDigsACraterAndPassesTheTurn) {
    BuildField(300, 100, 200, 600, 200);
    ShellAt(400, 298, 0, -100);
    Step();
    EXPECT_EQ(sound.Paths(), Waves(Cues{"GREENHIT"}));
    EXPECT_EQ(form().lblStat.Caption(), "Blue's Turn");
    EXPECT_EQ(RedsTurn, False);
    for (int dy = -9; dy <= 9; ++dy) {
        for (int dx = -9; dx <= 9; ++dx) {
            if (dx * dx + dy * dy > 81) continue;
            EXPECT_EQ(Field(400 + dx, 298 + dy), kSkyCyan) << dx << "," << dy;
        }
    }
    EXPECT_EQ(Field(400, 310), kGroundGreen);
    EXPECT_EQ(Field(388, 302), kGroundGreen);
    EXPECT_EQ(Field(412, 302), kGroundGreen);
    EXPECT_EQ(form().pctField.FillColor(), kGroundGreen);
    EXPECT_EQ(form().pctField.MousePointer(), 1);
}

TEST_F(FlightTest, TheCraterReachesTenPixelsFromTheShell) {
    // Ground from row 300 down; the shell lands at (400, 298). The disc of radius 10 round that
    // point, its edge drawn with the field's pen of 2 pixels, clears the ground out to its rim
    // and no further: at each place the last pixel of sky, then the first of ground beyond it.
    struct Rim {
        const char* where;
        int skyX, skyY, groundX, groundY;
    };
    const Rim rims[] = {
        {"straight down", 400, 308, 400, 309},
        {"left, at the ground's top", 389, 300, 388, 300},
        {"right, at the ground's top", 410, 300, 411, 300},
        {"down to the left", 392, 305, 391, 305},
        {"down to the right", 407, 305, 408, 305},
    };
    BuildField(300, 100, 200, 600, 200);
    ShellAt(400, 298, 0, -100);
    Step();
    ASSERT_EQ(Firing, False);
    for (const Rim& r : rims) {
        SCOPED_TRACE(r.where);
        EXPECT_EQ(Field(r.skyX, r.skyY), kSkyCyan);
        EXPECT_EQ(Field(r.groundX, r.groundY), kGroundGreen);
    }
}

TEST_F(FlightTest, ATickWithNoShellInFlightDoesNothing) {
    BuildField(300, 100, 200, 600, 200);
    const auto before = form().pctField.Snapshot();
    form().ShotX = 400 * 15;
    form().ShotY = 298 * 15;
    form().tmTimer_Timer();
    EXPECT_EQ(form().pctField.Snapshot().pixels, before.pixels);
    EXPECT_DOUBLE_EQ(form().ShotY, 298 * 15);
}

TEST_F(FlightTest, ChangesDuringAFlightAreRefusedAndSetBackAtTheNextStep) {
    BuildField(465, 100, 300, 600, 300);
    form().scrAngle.SetValue(30);
    form().scrPower.SetValue(300);
    form().cmdFire_Click();
    sound.Clear();
    form().pctField_KeyDown(platform::kKeyRight, 0);
    EXPECT_EQ(form().scrAngle.Value(), 31);
    EXPECT_EQ(form().lblAng.Caption(), "59");
    EXPECT_EQ(sound.Paths(), Waves(Cues{"NEGATIVE"}));
    EXPECT_EQ(RedAim.Angle, 30);
    Step();
    EXPECT_EQ(form().scrAngle.Value(), 30);
    EXPECT_EQ(form().lblAng.Caption(), "60");
    EXPECT_EQ(sound.Paths(), Waves(Cues{"NEGATIVE", "NEGATIVE"}));
}

TEST_F(FlightTest, AShotEndingInsideNewGamesYieldLeavesTheOpeningAims) {
    // The shell ends while the new game waits between placing its tanks and drawing its
    // field: that hands the turn to Blue in the middle of the set-up, whose bars then store
    // into Blue's record. The new game still opens with both opening aims, and Blue, when its
    // turn comes, with (-30, 300) and its barrel leaning left.
    struct Case {
        const char* what;
        Flag firedByRed;
        int groundRow;
        double y;  // where the shell is when its last step begins
    };
    const Case cases[] = {
        {"Red's shell lands", True, 308, 306},
        {"Blue's shell lands", False, 308, 306},
        {"Red's shell falls out through the bottom", True, 465, 465.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildField(c.groundRow, 200, 300, 600, 300);
        RedAim = {45, 700};
        BlueAim = {-60, 800};
        form().SetupTurn(c.firedByRed);
        ShowWindow();
        ShellAt(400, c.y, 0, -100);
        bool endedInside = false;
        QTimer::singleShot(0, [&] {
            Step();
            endedInside = Firing == False;
        });
        PressKey(Qt::Key_F2);
        ASSERT_TRUE(endedInside);

        auto barrelLeansLeft = [&](platform::Control& tank, platform::Colour colour) {
            const int left = static_cast<int>(tank.Left()), top = static_cast<int>(tank.Top());
            return Field(left + 2, top - 7) == colour && Field(left + 14, top - 7) != colour;
        };
        EXPECT_EQ(RedAim.Angle, 30);
        EXPECT_EQ(RedAim.Power, 300);
        EXPECT_EQ(BlueAim.Angle, -30);
        EXPECT_EQ(BlueAim.Power, 300);
        EXPECT_EQ(form().lblStat.Caption(), "Red's Turn");
        EXPECT_EQ(form().scrAngle.Value(), 30);
        EXPECT_EQ(form().scrPower.Value(), 300);
        EXPECT_TRUE(barrelLeansLeft(form().TankBlue, kBlueTank));

        // Red's first shot of the new game hands over to Blue's opening aim.
        PressKey(Qt::Key_Space);
        for (int i = 0; i < 2000 && Firing == True; ++i) Step();
        ASSERT_EQ(Firing, False);
        ASSERT_EQ(GameOn, True);
        EXPECT_EQ(form().lblStat.Caption(), "Blue's Turn");
        EXPECT_EQ(form().scrAngle.Value(), -30);
        EXPECT_EQ(form().scrPower.Value(), 300);
        EXPECT_EQ(BlueAim.Angle, -30);
        EXPECT_EQ(BlueAim.Power, 300);
        EXPECT_TRUE(barrelLeansLeft(form().TankBlue, kBlueTank));
    }
}

TEST_F(FlightTest, EndGameDuringAFlightLetsTheShellFlyOnAndPassTheTurn) {
    BuildField(300, 100, 200, 600, 200);
    ShellAt(400, 280, 0, 0);
    Step();
    form().mnuGameEnd_Click();
    EXPECT_EQ(form().lblStat.Caption(), "PRESS F2 TO BEGIN A NEW GAME");
    for (int i = 0; i < 40 && Firing == True; ++i) Step();
    EXPECT_EQ(Firing, False);
    EXPECT_EQ(form().lblStat.Caption(), "Blue's Turn");
}

}  // namespace
