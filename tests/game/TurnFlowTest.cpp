// The refusal rule, Pause, End Game and the hand-over of the turn.
#include <gtest/gtest.h>

#include <cmath>

#include "support/GameFixture.h"

using namespace GAMESTUFF;
using testing_support::GameFixture;
using Cues = std::vector<std::string>;
using testing_support::Waves;

namespace {

// These tests drive the game form through clicks, keys, menu choices and direct handler calls,
// then compare the global flags, aim records, captions and the list of sounds played. The flags
// and records are globals shared with the form, so a test can set a state by assignment without
// playing up to it. The tests of the time before the first game use the fixture's fresh state, and
// most later ones start from Enter. A refusal shows as one NEGATIVE cue with the flags or records
// left as they were.
class TurnFlowTest : public GameFixture {
protected:
    // The game state as the turn cycle names it, without building a field.
    void Enter(Flag gameOn, Flag firing, Flag paused, const char* caption = "FIRE!!!") {
        // Plain assignment, so no handler runs. RedsTurn and the two aim records are not touched;
        // a test that depends on them sets them itself.
        GameOn = gameOn;
        Firing = firing;
        Paused = paused;
        form().cmdFire.SetCaption(caption);
        // Cleared last, so that the cues a test reads come only from its own steps.
        sound.Clear();
    }
};

TEST_F(TurnFlowTest, BeforeTheFirstGameFireSpaceAndPauseAreRefused) {
    form().cmdFire.Click();
    form().pctField_KeyDown(platform::kKeySpace, 0);
    form().pctField_KeyUp(platform::kKeySpace, 0);
    form().ChooseMenuItem("mnuGamePause");
    // Four inputs give three cues: the press and the release of space together count as one
    // refusal.
    EXPECT_EQ(sound.Paths(), Waves(Cues{"NEGATIVE", "NEGATIVE", "NEGATIVE"}));
    EXPECT_EQ(Firing, False);
    EXPECT_EQ(Paused, False);
    EXPECT_FALSE(form().tmTimer.Enabled());
    EXPECT_FALSE(form().lblPause.Visible());
    EXPECT_EQ(form().lblStat.Caption(), "PRESS F2 TO BEGIN A NEW GAME");
}

TEST_F(TurnFlowTest, BeforeTheFirstGameAnAngleChangeRewritesItsReadoutAndIsRefused) {
    form().scrAngle.SetValue(-20);
    // The readout counts from the horizontal: a bar at -20 reads 90 - 20 = 70. It changes although
    // the change is refused and both records stay at 0.
    EXPECT_EQ(form().lblAng.Caption(), "70");
    EXPECT_EQ(sound.Paths(), Waves(Cues{"NEGATIVE"}));
    EXPECT_EQ(RedAim.Angle, 0);
    EXPECT_EQ(BlueAim.Angle, 0);
}

TEST_F(TurnFlowTest, BeforeTheFirstGameAPowerChangeOnlyMovesTheBar) {
    form().scrPower.SetValue(700);
    EXPECT_EQ(form().scrPower.Value(), 700);
    EXPECT_EQ(form().lblPow.Caption(), "1000");
    EXPECT_TRUE(sound.Paths().empty());
}

TEST_F(TurnFlowTest, EndGameBeforeTheFirstGameLeavesTheFieldBlack) {
    form().ChooseMenuItem("mnuGameEnd");
    const auto field = form().pctField.Snapshot();
    // 783 x 465 is the whole field, x from 0 to 782 and y from 0 to 464, so not one pixel may
    // differ from black.
    EXPECT_EQ(std::count(field.pixels.begin(), field.pixels.end(), kBlack), 783 * 465);
    EXPECT_EQ(form().lblStat.Caption(), "PRESS F2 TO BEGIN A NEW GAME");
    EXPECT_TRUE(sound.Paths().empty());
}

TEST_F(TurnFlowTest, FireAndPauseRefusalsInEveryState) {
    struct Case {
        const char* state;
        Flag gameOn, firing, paused;
        const char* caption;
        bool fireRefused, pauseRefused;
    };
    // Pause is accepted only with a game on and no shot under way, which leaves the "paused" row;
    // there it lifts the pause.
    const Case cases[] = {
        {"no game", False, False, False, "FIRE!!!", true, true},
        {"paused", True, False, True, "FIRE!!!", true, false},
        {"in flight", True, True, False, "FIRE!!!", true, true},
        {"destroying", False, True, False, "FIRE!!!", true, true},
        {"game over (pause only)", False, False, False, "RESET", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Enter(c.gameOn, c.firing, c.paused, c.caption);
        // The RESET row skips the fire button and checks Pause alone.
        if (std::string(c.caption) == "FIRE!!!") {
            form().cmdFire_Click();
            EXPECT_EQ(sound.Paths(), Waves(c.fireRefused ? Cues{"NEGATIVE"} : Cues{}));
            EXPECT_EQ(Firing, c.firing);
            EXPECT_EQ(form().tmTimer.Enabled(), false);
        }
        // Without this a refused fire would leave its cue in the list, and a refused pause would
        // then show two instead of one.
        sound.Clear();
        form().mnuGamePause_Click();
        EXPECT_EQ(sound.Paths(), Waves(c.pauseRefused ? Cues{"NEGATIVE"} : Cues{}));
        // An accepted pause flips the flag, so the "paused" row goes from True to False and the
        // banner must be hidden.
        EXPECT_EQ(Paused, c.pauseRefused ? c.paused : Not(c.paused));
        EXPECT_EQ(form().lblPause.Visible(), Paused == True);
        EXPECT_EQ(GameOn, c.gameOn);
        EXPECT_EQ(form().cmdFire.Caption(), c.caption);
    }
}

TEST_F(TurnFlowTest, PauseTogglesTheBanner) {
    Enter(True, False, False);
    form().mnuGamePause_Click();
    EXPECT_EQ(Paused, True);
    EXPECT_TRUE(form().lblPause.Visible());
    form().mnuGamePause_Click();
    EXPECT_EQ(Paused, False);
    EXPECT_FALSE(form().lblPause.Visible());
    EXPECT_TRUE(sound.Paths().empty());
}

TEST_F(TurnFlowTest, EndGameBringsBackTheLandscapeAndKeepsTheGameGoing) {
    Enter(True, False, False);
    RedsTurn = False;
    auto& field = form().pctField;
    field.ClearPicture();
    field.SetBackColor(kSkyCyan);
    field.FilledBox(0, 400, 782, 464, kGroundGreen);
    field.SetPictureToImage();
    field.FilledBox(100, 100, 115, 105, kRedTank);  // a tank, drawn after the commit
    form().lblStat.SetForeColor(kBlueTank);
    form().mnuGameEnd_Click();
    // This point lies inside the tank's box, 100 to 115 by 100 to 105, so sky here proves that
    // only the committed picture came back.
    EXPECT_EQ(Field(105, 103), kSkyCyan);
    EXPECT_EQ(Field(105, 430), kGroundGreen);
    EXPECT_EQ(form().lblStat.Caption(), "PRESS F2 TO BEGIN A NEW GAME");
    EXPECT_EQ(form().lblStat.ForeColor(), kBlueTank);  // the colour stays
    EXPECT_EQ(GameOn, True);
    EXPECT_EQ(RedsTurn, False);
}

TEST_F(TurnFlowTest, SetupTurnLeavesTheRecordEqualToItsCopy) {
    // The bars hold Red's aim; Blue's record differs in both fields. Each bar change stores
    // both bars into Blue's record on the way.
    Enter(True, False, False);
    RedsTurn = True;
    RedAim = {30, 300};
    BlueAim = {-45, 820};
    form().scrAngle.SetValue(30);
    form().scrPower.SetValue(300);
    sound.Clear();

    // Between the two bar changes the bars mix both players' values, such as -45 with 300, yet
    // Blue's record must end as -45 and 820.
    form().SetupTurn(False);
    EXPECT_EQ(RedsTurn, False);
    EXPECT_EQ(BlueAim.Angle, -45);
    EXPECT_EQ(BlueAim.Power, 820);
    EXPECT_EQ(RedAim.Angle, 30);
    EXPECT_EQ(RedAim.Power, 300);
    EXPECT_EQ(form().scrAngle.Value(), -45);
    EXPECT_EQ(form().scrPower.Value(), 820);
    EXPECT_EQ(form().lblAng.Caption(), "45");
    EXPECT_EQ(form().lblPow.Caption(), "820");
    EXPECT_EQ(form().lblStat.Caption(), "Blue's Turn");
    EXPECT_EQ(form().lblStat.ForeColor(), kBlueTank);
    EXPECT_TRUE(sound.Paths().empty());

    // Going back to Red loads 30 into the angle bar and must not carry Red's 300 into Blue's
    // record.
    form().SetupTurn(True);
    EXPECT_EQ(RedsTurn, True);
    EXPECT_EQ(form().lblStat.Caption(), "Red's Turn");
    EXPECT_EQ(form().lblStat.ForeColor(), kRedTank);
    EXPECT_EQ(form().scrAngle.Value(), 30);
    EXPECT_EQ(BlueAim.Power, 820);
}

TEST_F(TurnFlowTest, SetupTurnDuringAFlightRefusesEachChangeAndKeepsTheRecords) {
    Enter(True, True, False);
    RedAim = {30, 300};
    BlueAim = {-30, 300};
    form().SetupTurn(False);  // the bars stand at 0, 0: both change
    EXPECT_EQ(sound.Paths(), Waves(Cues{"NEGATIVE", "NEGATIVE"}));
    EXPECT_EQ(BlueAim.Angle, -30);
    EXPECT_EQ(BlueAim.Power, 300);
    EXPECT_EQ(RedAim.Angle, 30);
}

// The table of refusals uses Not to work out the expected pause flag, so it rests on this.
TEST_F(TurnFlowTest, NotOfAFlagIsItsComplement) {
    EXPECT_EQ(Not(True), False);
    EXPECT_EQ(Not(False), True);
}

TEST(Trigonometry, DegreesWithTheGivenPi) {
    // The comparison below is exact, so the factor is formed first and then multiplied by the
    // angle; another grouping could round differently in the last bit.
    const double q = 3.14159265358979 / 180;
    for (double a : {-90.0, -30.0, 0.0, 30.0, 45.0, 90.0}) {
        EXPECT_EQ(SinDeg(a), std::sin(q * a)) << a;
        EXPECT_EQ(CosDeg(a), std::cos(q * a)) << a;
    }
    EXPECT_NEAR(SinDeg(30) * 12, 6, 1e-9);
    // 12 x 0.8660254 is 10.392305; the expected value has four decimals, hence the wider tolerance
    // than for the sine.
    EXPECT_NEAR(CosDeg(30) * 12, 10.3923, 1e-4);
    EXPECT_NE(CosDeg(90), 0.0);  // pi is cut short, so the cosine of 90 is not quite 0
}

}  // namespace
