// A destroyed tank: the score, the explosion during the wait, the wreck, RESET, and what the
// other commands do while the explosion is on screen.
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>

#include "ShotFixture.h"
#include "assets/Sprites.h"

using namespace shot_testing;
using Cues = std::vector<std::string>;
using testing_support::Waves;

namespace {

class DestructionTest : public ShotFixture {
protected:
    // The red tank at (200, 300) over ground at row 308; Blue's shell comes down on it.
    void HitRed() {
        BuildField(308, 200, 300, 600, 300);
        RedsTurn = False;
        ShellAt(208, 301, 0, -100);
        Step();
    }
    void HitBlue() {
        BuildField(308, 200, 300, 600, 300);
        ShellAt(608, 301, 0, -100);
        Step();
    }
    bool Shows(const platform::Picture& field, const platform::Picture& pic, int x, int y) {
        if (x < 0 || y < 0 || x + pic.width > field.width || y + pic.height > field.height) {
            return false;
        }
        for (int j = 0; j < pic.height; ++j) {
            for (int i = 0; i < pic.width; ++i) {
                if (field.At(x + i, y + j) != pic.At(i, j)) return false;
            }
        }
        return true;
    }
};

TEST_F(DestructionTest, KillScoresForTheOtherSideAndLeavesAWreck) {
    platform::Picture during;
    hooked.onFirstWait = [&] { during = form().pctField.Snapshot(); };
    HitRed();
    EXPECT_EQ(form().lblBlueScore.Caption(), "0001");
    EXPECT_EQ(form().lblRedScore.Caption(), "0000");
    EXPECT_EQ(form().RedLost, True);
    EXPECT_EQ(GameOn, False);
    EXPECT_EQ(form().cmdFire.Caption(), "RESET");
    EXPECT_EQ(form().lblStat.Caption(), "Red is destroyed!");
    EXPECT_EQ(sound.Paths(), Waves(Cues{"REDHIT"}));

    // During the wait the explosion stood over the tank's place and the six rows above it.
    ASSERT_EQ(during.width, 783);
    EXPECT_TRUE(Shows(during, assets::RDiePicture(), 200, 294));
    // Afterwards: the wreck exactly in the tank's place, sky above it.
    const platform::Picture after = form().pctField.Snapshot();
    EXPECT_TRUE(Shows(after, assets::RDeadPicture(), 200, 300));
    for (int y = 285; y < 300; ++y) {
        for (int x = 200; x <= 216; ++x) EXPECT_EQ(after.At(x, y), kSkyCyan) << x << "," << y;
    }
    EXPECT_EQ(after.At(208, 306), kSkyCyan);      // nothing was copied below the tank
    EXPECT_EQ(after.At(208, 313), kGroundGreen);  // below the crater
    EXPECT_EQ(PivotX, 200);
    EXPECT_EQ(PivotY, 300);
}

TEST_F(DestructionTest, BlueKillUsesBluesPictures) {
    platform::Picture during;
    hooked.onFirstWait = [&] { during = form().pctField.Snapshot(); };
    HitBlue();
    EXPECT_EQ(form().lblRedScore.Caption(), "0001");
    EXPECT_EQ(form().RedLost, False);
    EXPECT_EQ(sound.Paths(), Waves(Cues{"BLUEHIT"}));
    EXPECT_TRUE(Shows(during, assets::BDiePicture(), 600, 294));
    EXPECT_TRUE(Shows(form().pctField.Snapshot(), assets::BDeadPicture(), 600, 300));
}

TEST_F(DestructionTest, TheWaitLastsOneSecondOfTheClock) {
    const double start = hooked.seconds;
    HitRed();
    EXPECT_NEAR(hooked.seconds - start, 1.0, 1e-9);
    EXPECT_EQ(hooked.waits, 4);
}

TEST_F(DestructionTest, ScoresKeepGrowingPastFourDigits) {
    struct Case {
        const char *before, *after;
    };
    for (Case c : {Case{"0000", "0001"}, Case{"0009", "0010"}, Case{"9999", "10000"},
                   Case{"10000", "10001"}}) {
        form().lblBlueScore.SetCaption(c.before);
        form().cmdFire.SetCaption("FIRE!!!");
        HitRed();
        EXPECT_EQ(form().lblBlueScore.Caption(), c.after);
    }
}

TEST_F(DestructionTest, ClearingBoxIsCutAtTheTopEdge) {
    BuildField(308, 200, 8, 600, 300);
    RedsTurn = False;
    ShellAt(208, 9, 0, -100);
    Step();
    EXPECT_EQ(form().cmdFire.Caption(), "RESET");
    EXPECT_TRUE(Shows(form().pctField.Snapshot(), assets::RDeadPicture(), 200, 8));
}

TEST_F(DestructionTest, ABarrelReachingPastTheTankSurvivesTheBoxes) {
    BuildField(308, 200, 300, 600, 300);
    RedAim = {-90, 300};
    BlueAim = {90, 300};
    form().TankFresh();
    RedsTurn = False;
    ShellAt(214, 301, 0, -100);  // far enough right for the crater to miss the barrel's tip
    Step();
    // The red barrel runs left from the centre to x = 196: the part outside the boxes stays.
    EXPECT_EQ(Field(197, 303), kRedTank);
}

TEST_F(DestructionTest, ATickThatFallsDueDuringTheWaitIsNotRun) {
    int nestedStepsSeen = -1;
    hooked.onFirstWait = [&] {
        const double y = form().ShotY;
        form().tmTimer.TickNow();  // the timer is still on and Firing still True
        nestedStepsSeen = form().ShotY != y ? 1 : 0;
        EXPECT_EQ(Firing, True);
        EXPECT_TRUE(form().tmTimer.Enabled());
        EXPECT_EQ(GameOn, False);
    };
    HitRed();
    EXPECT_EQ(nestedStepsSeen, 0);
    EXPECT_EQ(form().lblBlueScore.Caption(), "0001");
}

TEST_F(DestructionTest, CommandsDuringTheWaitAreRefused) {
    hooked.onFirstWait = [&] {
        form().cmdFire.Click();                          // still "FIRE!!!": the fire branch refuses
        form().mnuGamePause_Click();                     // no game on
        form().pctField_KeyDown(platform::kKeyLeft, 0);  // the angle moves and is refused
        form().pctField_KeyUp(platform::kKeyLeft, 0);
    };
    HitRed();
    EXPECT_EQ(sound.Paths(), Waves(Cues{"REDHIT", "NEGATIVE", "NEGATIVE", "NEGATIVE"}));
    EXPECT_EQ(Paused, False);
    EXPECT_EQ(BlueAim.Angle, -30);
}

TEST_F(DestructionTest, EndGameDuringTheWaitStillLeavesTheWreck) {
    hooked.onFirstWait = [&] { form().mnuGameEnd_Click(); };
    HitRed();
    const auto field = form().pctField.Snapshot();
    EXPECT_TRUE(Shows(field, assets::RDeadPicture(), 200, 300));
    EXPECT_EQ(field.At(608, 303), kSkyCyan);  // the cleared field has no blue tank
    EXPECT_EQ(form().cmdFire.Caption(), "RESET");
    EXPECT_EQ(form().lblStat.Caption(), "Red is destroyed!");
}

TEST_F(DestructionTest, AMenuKeyDuringTheWait) {
    // New Game builds a field of its own inside the wait: nothing of the destroyed tank may be
    // drawn on it afterwards. End Game keeps the landscape the tank stood on, and the wreck.
    struct Case {
        const char* what;
        Qt::Key key;
        bool wreck;
    };
    for (Case c : {Case{"New Game", Qt::Key_F2, false}, Case{"End Game", Qt::Key_F5, true}}) {
        SCOPED_TRACE(c.what);
        form().cmdFire.SetCaption("FIRE!!!");
        form().lblBlueScore.SetCaption("0000");
        hooked.waits = 0;
        platform::Picture inWait;
        hooked.onFirstWait = [&] {
            PressKey(c.key);
            inWait = form().pctField.Snapshot();
        };
        HitRed();
        EXPECT_EQ(form().cmdFire.Caption(), "RESET");
        EXPECT_EQ(form().lblStat.Caption(), "Red is destroyed!");
        EXPECT_EQ(form().lblBlueScore.Caption(), "0001");
        EXPECT_EQ(Firing, False);
        EXPECT_FALSE(form().tmTimer.Enabled());
        EXPECT_EQ(GameOn, c.wreck ? False : True);  // a new game goes on
        const platform::Picture after = form().pctField.Snapshot();
        ASSERT_EQ(after.width, inWait.width);
        // Where the explosion stood, from 15 rows above the tank to its bottom edge.
        auto inBox = [](int x, int y) { return x >= 200 && x <= 216 && y >= 285 && y <= 306; };
        int changed = 0;
        for (int y = 0; y < after.height; ++y) {
            for (int x = 0; x < after.width; ++x) {
                if (c.wreck && inBox(x, y)) continue;
                if (after.At(x, y) != inWait.At(x, y)) ++changed;
            }
        }
        EXPECT_EQ(changed, 0) << "pixels drawn on the field after the wait";
        EXPECT_EQ(Shows(after, assets::RDeadPicture(), 200, 300), c.wreck);
    }
}

TEST_F(DestructionTest, ResetOpensTheNextGameWithTheDestroyedSide) {
    for (Flag redKilled : {True, False}) {
        SCOPED_TRACE(redKilled == True ? "red destroyed" : "blue destroyed");
        form().cmdFire.SetCaption("FIRE!!!");
        if (redKilled == True) {
            HitRed();
        } else {
            HitBlue();
        }
        const std::string red = form().lblRedScore.Caption();
        const std::string blue = form().lblBlueScore.Caption();
        sound.Clear();
        form().pctField_KeyDown(platform::kKeySpace, 0);  // the space bar resets like the button
        form().pctField_KeyUp(platform::kKeySpace, 0);
        EXPECT_EQ(form().cmdFire.Caption(), "FIRE!!!");
        EXPECT_EQ(GameOn, True);
        EXPECT_EQ(RedsTurn, redKilled);
        EXPECT_EQ(form().lblStat.Caption(), redKilled == True ? "Red's Turn" : "Blue's Turn");
        EXPECT_EQ(form().lblStat.ForeColor(), redKilled == True ? kRedTank : kBlueTank);
        EXPECT_EQ(form().scrAngle.Value(), redKilled == True ? 30 : -30);
        EXPECT_EQ(form().scrPower.Value(), 300);
        EXPECT_EQ(form().lblRedScore.Caption(), red);  // scores survive the reset
        EXPECT_EQ(form().lblBlueScore.Caption(), blue);
        EXPECT_TRUE(sound.Paths().empty());
    }
}

TEST_F(DestructionTest, ScoresSurviveEveryNewField) {
    struct Case {
        const char* what;
        bool afterAKill;  // Blue's tank destroyed first: the button reads RESET
        std::function<void()> act;
    };
    const Case cases[] = {
        {"New Game during a game", false, [&] { PressKey(Qt::Key_F2); }},
        {"New Game once the game is over", true, [&] { PressKey(Qt::Key_F2); }},
        {"RESET by the space bar", true, [&] { PressKey(Qt::Key_Space); }},
        {"RESET by the button", true,
         [&] { QTest::mouseClick(form().cmdFire.Widget(), Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form().cmdFire.SetCaption("FIRE!!!");
        form().lblRedScore.SetCaption("0007");
        form().lblBlueScore.SetCaption("0012");
        if (c.afterAKill) {
            HitBlue();
            ASSERT_EQ(form().cmdFire.Caption(), "RESET");
        } else {
            BuildField(308, 200, 300, 600, 300);
        }
        ShowWindow();
        const std::string red = form().lblRedScore.Caption();
        const long fields = form().FieldsBuilt;
        c.act();
        ASSERT_EQ(form().FieldsBuilt, fields + 1) << "no new field was built";
        EXPECT_EQ(GameOn, True);
        EXPECT_EQ(form().cmdFire.Caption(), "FIRE!!!");
        EXPECT_EQ(form().lblRedScore.Caption(), red);
        EXPECT_EQ(form().lblBlueScore.Caption(), "0012");
    }
}

TEST_F(DestructionTest, NewGameDuringTheWaitIsBuiltAtOnceAndTheNextFireResets) {
    hooked.onFirstWait = [&] { form().mnuGameNew_Click(); };
    HitRed();
    EXPECT_EQ(GameOn, True);  // the new game goes on
    EXPECT_EQ(form().cmdFire.Caption(), "RESET");
    EXPECT_EQ(form().lblStat.Caption(), "Red is destroyed!");
    EXPECT_EQ(Firing, False);
    sound.Clear();
    form().mnuGamePause_Click();  // aiming and Pause work in the new game
    EXPECT_EQ(Paused, True);
    form().mnuGamePause_Click();
    form().cmdFire_Click();  // but the caption test comes first: another game is built
    EXPECT_EQ(form().cmdFire.Caption(), "FIRE!!!");
    EXPECT_EQ(RedsTurn, True);
    EXPECT_TRUE(sound.Paths().empty());
}

TEST_F(DestructionTest, NewGameDuringAFlightRefusesItsBarChangesAndTheShellPassesTheTurn) {
    BuildField(300, 100, 200, 600, 200);
    form().scrAngle.SetValue(10);  // so that the new game's bars all change
    form().scrPower.SetValue(500);
    ShellAt(400, -500, 0, 0);  // high above the field, coming down later
    Step();
    sound.Clear();
    form().mnuGameNew_Click();
    EXPECT_EQ(Firing, True);
    EXPECT_EQ(RedAim.Angle, 30);
    EXPECT_EQ(BlueAim.Angle, -30);
    const Cues cues = sound.Paths();
    EXPECT_GE(cues.size(), 2u);
    EXPECT_EQ(cues, Waves(Cues(cues.size(), "NEGATIVE")));
    for (int i = 0; i < 400 && Firing == True; ++i) Step();
    EXPECT_EQ(Firing, False);
    if (GameOn == True) {
        EXPECT_EQ(RedsTurn, False);  // unless it destroyed a tank
    }
}

// ---- Delay ----------------------------------------------------------------------------------

TEST_F(DestructionTest, DelayOfZeroOrLessReturnsAtOnceWithoutRunningEvents) {
    for (std::int16_t s : {0, -1, -32768}) {
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        hooked.waits = 0;
        Delay(s);
        EXPECT_EQ(hooked.waits, 0) << s;
        EXPECT_FALSE(ran) << s;
        platform::DoEvents();
    }
}

TEST_F(DestructionTest, DelayRunsPendingEvents) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    Delay(1);
    EXPECT_TRUE(ran);
}

TEST_F(DestructionTest, DelayEndsAfterItsSecondsAcrossMidnight) {
    struct Case {
        double start;
        std::int16_t seconds;
        int waits;
    };
    for (Case c : {Case{86399.5, 1, 4}, Case{86399.9, 2, 8}, Case{43200, 3, 12}}) {
        hooked.seconds = c.start;
        hooked.waits = 0;
        Delay(c.seconds);
        EXPECT_EQ(hooked.waits, c.waits) << c.start;
    }
    EXPECT_NEAR(hooked.seconds, 43203, 1e-9);
}

TEST_F(DestructionTest, DelayIgnoresAClockSetBack) {
    hooked.onFirstWait = [&] { hooked.seconds -= 3600; };  // set back an hour in the wait
    hooked.seconds = 50000;
    Delay(1);
    EXPECT_EQ(hooked.waits, 5);  // the backward jump counts as no time, not as an hour more
}

}  // namespace
