// Aiming: the two bars and the arrow keys, their readouts, the store into the side's record
// and the refusals, through every state of the turn cycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TankFixture.h"

using namespace tank_testing;
using Cues = std::vector<std::string>;
using testing_support::Waves;

namespace {

using platform::kKeyDown;
using platform::kKeyLeft;
using platform::kKeyRight;
using platform::kKeySpace;
using platform::kKeyUp;

// The order matters only to the failure trace, which prints the state as a number: NoGame is 0,
// InFlight is 4, GameOver is 6.
enum class State { NoGame, AimingRed, AimingBlue, Paused, InFlight, Destroying, GameOver };

class AimingTest : public TankFixture {
protected:
    // A generated game in the given state, with the cues so far forgotten.
    void Enter(State s) {
        // NoGame relies on the window being untouched or put back by hand, since nothing here
        // undoes an earlier game. The other states build on a new game, which starts with Red to
        // move at angle 30 and power 300.
        if (s != State::NoGame) form().mnuGameNew_Click();
        switch (s) {
            case State::AimingBlue:
                form().SetupTurn(False);
                break;
            case State::Paused:
                form().mnuGamePause_Click();
                break;
            case State::InFlight:
                form().cmdFire_Click();
                break;
            case State::Destroying:
                // The state is imitated by its flags alone, with no shell flown: no game is on,
                // yet Firing is still True. That flag is what sets it apart from GameOver below.
                GameOn = False;
                Firing = True;
                break;
            case State::GameOver:
                GameOn = False;
                form().cmdFire.SetCaption("RESET");
                break;
            default:
                break;
        }
        // Reaching a state can play cues itself, as firing plays REDGUN, so they are dropped to
        // leave a test only the sounds of its own action.
        sound.Clear();
    }

    // Sends presses without a release, so calls in a row count as one long hold, even with
    // different codes. A test that wants a new press must call pctField_KeyUp in between.
    void Key(std::int16_t code, int times = 1) {
        for (int i = 0; i < times; ++i) form().pctField_KeyDown(code, 0);
    }
};

// One input for the table below: either a single key press or a direct set of one bar.
struct Action {
    const char* name;
    std::int16_t key;                 // 0: move a bar instead
    // The marker has to lie outside both ranges, -90 to 90 and 0 to 1000. Zero would not do, being
    // a valid value of either bar.
    std::int16_t angleBar, powerBar;  // the bar values to set when key is 0 (-1000: leave)
};

const Action kRightArrow{"right arrow", kKeyRight, 0, 0};
const Action kLeftArrow{"left arrow", kKeyLeft, 0, 0};
const Action kUpArrow{"up arrow", kKeyUp, 0, 0};
const Action kDownArrow{"down arrow", kKeyDown, 0, 0};
const Action kAngleBar{"angle bar to -45", 0, -45, -1000};
const Action kPowerBar{"power bar to 650", 0, -1000, 650};

// Runs every row on the same window, so each pass ends by restoring the starting values by hand.
// The angle readout is 90 less the bar's size without its sign: a right arrow from 30 gives 31 and
// the text 59, and the bar at -45 gives 45.
TEST_F(AimingTest, KeysAndBarsInEveryStateOfTheTurn) {
    struct Case {
        State state;
        Action action;
        std::int16_t angle, power;  // the bars afterwards
        const char* angleText;
        const char* powerText;
        AimData record;  // the record of the side to move afterwards
        Cues cues;
    };
    const Cues no{}, refused{"NEGATIVE"};
    const Case cases[] = {
        // Before the first game only an angle change speaks, and only to refuse.
        {State::NoGame, kRightArrow, 1, 0, "89", "1000", {0, 0}, refused},
        {State::NoGame, kUpArrow, 0, 1, "30", "1000", {0, 0}, no},
        {State::NoGame, kPowerBar, 0, 650, "30", "1000", {0, 0}, no},
        {State::AimingRed, kRightArrow, 31, 300, "59", "300", {31, 300}, no},
        {State::AimingRed, kUpArrow, 30, 301, "60", "301", {30, 301}, no},
        {State::AimingRed, kAngleBar, -45, 300, "45", "300", {-45, 300}, no},
        {State::AimingRed, kPowerBar, 30, 650, "60", "650", {30, 650}, no},
        {State::AimingBlue, kLeftArrow, -31, 300, "59", "300", {-31, 300}, no},
        {State::AimingBlue, kDownArrow, -30, 299, "60", "299", {-30, 299}, no},
        {State::Paused, kRightArrow, 31, 300, "59", "300", {31, 300}, no},
        {State::Paused, kDownArrow, 30, 299, "60", "299", {30, 299}, no},
        // A shell in flight: the bar moves and its readout follows, the record stays.
        {State::InFlight, kRightArrow, 31, 300, "59", "300", {30, 300}, refused},
        {State::InFlight, kUpArrow, 30, 301, "60", "301", {30, 300}, refused},
        {State::InFlight, kAngleBar, -45, 300, "45", "300", {30, 300}, refused},
        // No game on: the power bar moves silently and its readout stays.
        {State::Destroying, kRightArrow, 31, 300, "59", "300", {30, 300}, refused},
        {State::Destroying, kUpArrow, 30, 301, "60", "300", {30, 300}, no},
        {State::GameOver, kLeftArrow, 29, 300, "61", "300", {30, 300}, refused},
        {State::GameOver, kPowerBar, 30, 650, "60", "300", {30, 300}, no},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action.name) + " in state " +
                     std::to_string(static_cast<int>(c.state)));
        Enter(c.state);
        // Copied by value before the action, so that a change stored into the wrong side's record
        // shows up as a difference.
        const AimData otherBefore = c.state == State::AimingBlue ? RedAim : BlueAim;
        const platform::Picture before = field().Snapshot();
        if (c.action.key != 0) {
            Key(c.action.key);
        } else {
            if (c.action.angleBar != -1000) form().scrAngle.SetValue(c.action.angleBar);
            if (c.action.powerBar != -1000) form().scrPower.SetValue(c.action.powerBar);
        }
        EXPECT_EQ(form().scrAngle.Value(), c.angle);
        EXPECT_EQ(form().scrPower.Value(), c.power);
        EXPECT_EQ(form().lblAng.Caption(), c.angleText);
        EXPECT_EQ(form().lblPow.Caption(), c.powerText);
        const AimData& record = c.state == State::AimingBlue ? BlueAim : RedAim;
        const AimData& other = c.state == State::AimingBlue ? RedAim : BlueAim;
        EXPECT_EQ(record.Angle, c.record.Angle);
        EXPECT_EQ(record.Power, c.record.Power);
        EXPECT_EQ(other.Angle, otherBefore.Angle);
        EXPECT_EQ(other.Power, otherBefore.Power);
        EXPECT_EQ(sound.Paths(), Waves(c.cues));
        // A refused or silent change leaves the drawing alone; a stored angle moves a barrel.
        const bool stored = c.cues.empty() && c.state != State::NoGame &&
                            c.state != State::Destroying && c.state != State::GameOver;
        // An empty cue list alone does not prove a store: with no game on, a power change is
        // silent and yet stores nothing, hence the state checks above. Arrow steps and power
        // changes that were stored get no picture check.
        if (!stored) {
            EXPECT_TRUE(field().Snapshot().pixels == before.pixels);
        } else if (c.action.key == 0 && c.action.angleBar != -1000) {
            EXPECT_FALSE(field().Snapshot().pixels == before.pixels);
        }
        // Start the next case from a fresh window.
        GameOn = Firing = Paused = False;
        form().tmTimer.SetEnabled(false);
        form().cmdFire.SetCaption("FIRE!!!");
        // Both records go back to zero, which the NoGame rows expect to find there.
        RedAim = BlueAim = AimData{};
        // With GameOn already False these changes store nothing in the records just cleared. Any
        // refusal they sound is forgotten by the next Enter.
        form().scrAngle.SetValue(0);
        form().scrPower.SetValue(0);
        // Must come after the bars: an angle change rewrites its readout even with no game on, so
        // setting the bar to 0 would leave 90 here instead of the 30 the NoGame rows expect.
        form().lblAng.SetCaption("30");
        form().lblPow.SetCaption("1000");
        // Key sent no release, so without this the next row's press would count as a repeat of
        // this one.
        form().KeyHeld = False;
    }
}

TEST_F(AimingTest, TheAngleReadoutIsTheElevation) {
    Enter(State::AimingRed);
    struct Case {
        std::int16_t angle;
        const char* text;
    };
    // Each value differs from the one before it, starting from the new game's 30, so every set is
    // a real change and runs the handler.
    for (Case c : {Case{-30, "60"}, Case{30, "60"}, Case{0, "90"}, Case{-90, "0"}, Case{90, "0"},
                   Case{-1, "89"}}) {
        form().scrAngle.SetValue(c.angle);
        EXPECT_EQ(form().lblAng.Caption(), c.text) << c.angle;
    }
}

TEST_F(AimingTest, AStepPastTheEndOfABarIsDropped) {
    struct Case {
        std::int16_t angle, power, key;
    };
    for (Case c : {Case{90, 300, kKeyRight}, Case{-90, 300, kKeyLeft}, Case{30, 1000, kKeyUp},
                   Case{30, 0, kKeyDown}}) {
        SCOPED_TRACE(c.key);
        Enter(State::AimingRed);
        form().scrAngle.SetValue(c.angle);
        form().scrPower.SetValue(c.power);
        // Read after the bars are set, so the texts are those of the end position, and the dropped
        // step must leave them as they are.
        const std::string angleText = form().lblAng.Caption(), powerText = form().lblPow.Caption();
        sound.Clear();
        Key(c.key);
        EXPECT_EQ(form().scrAngle.Value(), c.angle);
        EXPECT_EQ(form().scrPower.Value(), c.power);
        EXPECT_EQ(form().lblAng.Caption(), angleText);
        EXPECT_EQ(form().lblPow.Caption(), powerText);
        EXPECT_EQ(RedAim.Angle, c.angle);
        EXPECT_EQ(RedAim.Power, c.power);
        EXPECT_TRUE(sound.Paths().empty());
    }
}

TEST_F(AimingTest, AHeldKeySpeedsUpAfterItsHundredthRepeat) {
    Enter(State::AimingRed);
    // The first press leaves the count at 0 and each repeat adds one, so 100 events give 99 and
    // raise the power from 300 to 400. The next event brings the count to 100, and the step
    // becomes 5.
    Key(kKeyUp, 100);  // the press and 99 repeats, one each
    EXPECT_EQ(form().scrPower.Value(), 400);
    EXPECT_EQ(form().Repeats, 99);
    Key(kKeyUp);
    EXPECT_EQ(form().scrPower.Value(), 405);
    EXPECT_EQ(form().lblPow.Caption(), "405");
    EXPECT_EQ(RedAim.Power, 405);
    // The count belongs to the held state, not to the key.
    Key(kKeyDown);
    // The other arrow continues the same hold, so it too takes a step of 5, from 405 down to 400.
    EXPECT_EQ(form().scrPower.Value(), 400);
    Key(kKeyRight);
    EXPECT_EQ(form().scrAngle.Value(), 31);  // the angle always moves by one
    // A release starts the count again.
    form().pctField_KeyUp(kKeyUp, 0);
    Key(kKeyUp);
    EXPECT_EQ(form().Repeats, 0);
    EXPECT_EQ(form().scrPower.Value(), 401);
    EXPECT_TRUE(sound.Paths().empty());
}

TEST_F(AimingTest, AFastStepThatWouldPassTheEndIsDroppedNotShortened) {
    Enter(State::AimingRed);
    // Chosen so that 100 single steps end at 998, where a step of 5 would give 1003, past the end
    // at 1000. After a release the step is 1 again and 999 can be reached.
    form().scrPower.SetValue(898);
    Key(kKeyUp, 100);
    EXPECT_EQ(form().scrPower.Value(), 998);
    Key(kKeyUp, 5);
    EXPECT_EQ(form().scrPower.Value(), 998);
    EXPECT_EQ(RedAim.Power, 998);
    EXPECT_TRUE(sound.Paths().empty());
    form().pctField_KeyUp(kKeyUp, 0);
    Key(kKeyUp);
    EXPECT_EQ(form().scrPower.Value(), 999);
}

TEST_F(AimingTest, TheRepeatCountStopsAtItsLargestValue) {
    Enter(State::AimingRed);
    // KeyHeld must be set along with the count, or the press would be taken as a new one and start
    // again from 0.
    form().KeyHeld = True;
    form().Repeats = 32767;
    Key(kKeyDown);
    EXPECT_EQ(form().Repeats, 32767);
    // The step is still the fast one, 300 less 5, so the count has neither wrapped round nor
    // started again.
    EXPECT_EQ(form().scrPower.Value(), 295);
}

TEST_F(AimingTest, AnyOtherKeyOnlyCountsAsHeld) {
    Enter(State::AimingRed);
    const platform::Picture before = field().Snapshot();
    Key('A', 3);
    EXPECT_EQ(form().KeyHeld, True);
    // A press and two repeats: the count rises for a key that moves nothing.
    EXPECT_EQ(form().Repeats, 2);
    EXPECT_EQ(form().scrAngle.Value(), 30);
    EXPECT_EQ(form().scrPower.Value(), 300);
    EXPECT_EQ(Firing, False);
    EXPECT_TRUE(sound.Paths().empty());
    EXPECT_TRUE(field().Snapshot().pixels == before.pixels);
    form().pctField_KeyUp('A', 0);
    EXPECT_EQ(form().KeyHeld, False);
}

TEST_F(AimingTest, TheSpaceBarIsTheFireButton) {
    Enter(State::AimingRed);
    Key(kKeySpace);
    EXPECT_EQ(Firing, True);
    EXPECT_EQ(sound.Paths(), Waves(Cues{"REDGUN"}));
    Key(kKeySpace);  // held: the repeat tries again and is refused
    EXPECT_EQ(sound.Paths(), Waves(Cues{"REDGUN", "NEGATIVE"}));

    // After a destroyed tank the space bar resets, just as the button does.
    Firing = False;
    form().tmTimer.SetEnabled(false);
    GameOn = False;
    // With RedLost False the reset gives the next turn to Blue, which the check of RedsTurn below
    // relies on.
    form().RedLost = False;
    form().cmdFire.SetCaption("RESET");
    Key(kKeySpace);
    EXPECT_EQ(GameOn, True);
    EXPECT_EQ(RedsTurn, False);
    EXPECT_EQ(form().cmdFire.Caption(), "FIRE!!!");
}

TEST_F(AimingTest, EachSideKeepsItsOwnAimAcrossTurns) {
    Enter(State::AimingRed);
    Key(kKeyRight, 5);
    form().pctField_KeyUp(kKeyRight, 0);
    Key(kKeyUp, 3);
    form().pctField_KeyUp(kKeyUp, 0);
    // Loads Blue's record into the bars that were showing Red's 35 and 303. The checks at the end
    // prove that this loading, which changes the bars too, mixes neither side's values into the
    // other's record.
    form().SetupTurn(False);
    EXPECT_EQ(form().scrAngle.Value(), -30);
    EXPECT_EQ(form().scrPower.Value(), 300);
    Key(kKeyLeft, 2);
    form().pctField_KeyUp(kKeyLeft, 0);
    form().SetupTurn(True);
    EXPECT_EQ(form().scrAngle.Value(), 35);
    EXPECT_EQ(form().scrPower.Value(), 303);
    EXPECT_EQ(RedAim.Angle, 35);
    EXPECT_EQ(RedAim.Power, 303);
    EXPECT_EQ(BlueAim.Angle, -32);
    // Blue never touched the power, so 300 here shows that Red's 303 did not leak in when the bars
    // changed hands.
    EXPECT_EQ(BlueAim.Power, 300);
    EXPECT_TRUE(sound.Paths().empty());
}

}  // namespace
