// A new battlefield: the flags, the tanks' places from the draws, the hill line with its pads,
// the ground, the notches, the committed landscape, the reseed and a New Game inside the yield.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "battlefield/Notch.h"
#include "support/GameFixture.h"

using namespace GAMESTUFF;
using platform::Colour;
using platform::PixelRect;
using testing_support::FakeClock;
using testing_support::GameFixture;

namespace {

constexpr float kTop = 0.99999994f;  // the largest draw below 1

class SetupGameTest : public GameFixture {
protected:
    // A New Game whose tanks come from the four draws; every later draw (the hill line's) is
    // `hill`, or the queued `hillDraws` first.
    void NewGame(float r1, float r2, float r3, float r4, float hill = 0.5f,
                 std::initializer_list<float> hillDraws = {}) {
        random.Queue({r1, r2, r3, r4});
        random.Queue(hillDraws);
        random.fallback = hill;
        random.taken = 0;
        form().mnuGameNew_Click();
    }

    struct Place {
        int left, top;
    };
    Place RedPlace() { return {Px(form().TankRed.Left()), Px(form().TankRed.Top())}; }
    Place BluePlace() { return {Px(form().TankBlue.Left()), Px(form().TankBlue.Top())}; }
    static int Px(double v) { return static_cast<int>(platform::RoundHalfEven(v)); }

    // Where a tank's sprite and barrel may be drawn.
    static bool NearTank(Place p, int x, int y) {
        return x >= p.left - 5 && x <= p.left + 21 && y >= p.top - 10 && y <= p.top + 5;
    }

    // A tank's colour where that tank's sprite or barrel may lie.
    bool TankPixel(int x, int y, Colour c) {
        return (c == kRedTank && NearTank(RedPlace(), x, y)) ||
               (c == kBlueTank && NearTank(BluePlace(), x, y));
    }

    // Down every column: sky, then ground green to the bottom edge; the tank colours only at
    // the tanks' places.
    void ExpectSkyOverGround() {
        int faults = 0;
        for (int x = 0; x < 783 && faults < 5; ++x) {
            bool ground = false;
            for (int y = 0; y < 465; ++y) {
                const Colour c = Field(x, y);
                if (TankPixel(x, y, c)) continue;
                if (c == kGroundGreen) {
                    ground = true;
                } else if (c != kSkyCyan || ground) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << c
                                  << (ground ? " below the ground" : "");
                    ++faults;
                    break;
                }
            }
            if (!ground) ADD_FAILURE() << "column " << x << " has no ground";
        }
    }

    // Each tank stands in a box of sky 5 pixels wider than itself on either side, reaching
    // from 300 pixels above it to the row under its bottom edge.
    void ExpectNotch(Place p) {
        const PixelRect box{p.left - 5, std::max(p.top - 300, 0), std::min(p.left + 21, 782),
                            p.top + 7};
        for (int y = box.top; y <= box.bottom; ++y) {
            for (int x = box.left; x <= box.right; ++x) {
                const Colour c = Field(x, y);
                if (TankPixel(x, y, c)) continue;
                ASSERT_EQ(c, kSkyCyan) << "in the notch at " << x << "," << y;
            }
        }
    }

    // The ground lies flat right under the tank: the pad the hill line bent for.
    void ExpectPad(Place p, int fromX, int toX) {
        for (int x = std::max(fromX, 0); x <= std::min(toX, 782); ++x) {
            EXPECT_EQ(Field(x, p.top + 7), kSkyCyan) << "above the pad at " << x;
            EXPECT_EQ(Field(x, p.top + 8), kGroundGreen) << "the pad at " << x;
        }
    }
};

TEST_F(SetupGameTest, OpensAGameWhateverCameBefore) {
    GameOn = False;
    RedsTurn = False;
    Paused = True;
    form().lblPause.SetVisible(true);
    form().cmdFire.SetCaption("RESET");
    form().SetScaleMode(platform::Scale::Twips);
    form().pctField.SetDrawWidth(5);
    form().lblStat.SetForeColor(kBlueTank);
    RedAim = {-5, 5};
    BlueAim = {5, 5};

    NewGame(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(GameOn, True);
    EXPECT_EQ(RedsTurn, True);
    EXPECT_EQ(Paused, False);
    EXPECT_EQ(Firing, False);
    EXPECT_FALSE(form().lblPause.Visible());
    EXPECT_EQ(form().cmdFire.Caption(), "FIRE!!!");
    EXPECT_EQ(form().lblStat.Caption(), "Red's Turn");
    EXPECT_EQ(form().lblStat.ForeColor(), kRedTank);
    EXPECT_EQ(RedAim.Angle, 30);
    EXPECT_EQ(RedAim.Power, 300);
    EXPECT_EQ(BlueAim.Angle, -30);
    EXPECT_EQ(BlueAim.Power, 300);
    EXPECT_EQ(form().scrAngle.Value(), 30);
    EXPECT_EQ(form().scrPower.Value(), 300);
    EXPECT_EQ(form().lblAng.Caption(), "60");
    EXPECT_EQ(form().lblPow.Caption(), "300");
    EXPECT_EQ(form().ScaleMode(), platform::Scale::Pixels);
    EXPECT_EQ(form().pctField.DrawWidth(), 2);
    EXPECT_EQ(form().pctField.FillColor(), kGroundGreen);
    EXPECT_FALSE(form().tmTimer.Enabled());
    EXPECT_TRUE(sound.Paths().empty());
    // Both tanks drawn, each at its own place.
    EXPECT_EQ(Field(209, 322), kRedTank);
    EXPECT_EQ(Field(590, 322), kBlueTank);
}

TEST_F(SetupGameTest, TheTanksArePlacedFromFourDraws) {
    struct Case {
        float r1, r2, r3, r4;
        int redLeft, blueLeft, redTop, blueTop;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 5, 778, 435, 435},
        // The product is rounded before it is halved: 195.75 makes 196, which halves to 98.
        {0.25f, 0.25f, 0.25f, 0.25f, 103, 680, 377, 377},
        {0.5f, 0.5f, 0.5f, 0.5f, 201, 582, 319, 319},
        // 0.783 and 1.395 round to 1, which halves to 0, not 0.5.
        {0.001f, 0.001f, 0.003f, 0.003f, 5, 778, 435, 435},
        {0.75f, 0.5f, 0.75f, 0.001f, 298, 582, 261, 435},
        {kTop, kTop, kTop, kTop, 396, 387, 203, 203},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r1 << " " << c.r2 << " " << c.r3 << " " << c.r4);
        NewGame(c.r1, c.r2, c.r3, c.r4);
        EXPECT_EQ(form().TankRed.Left(), c.redLeft);
        EXPECT_EQ(form().TankBlue.Left(), c.blueLeft);
        EXPECT_EQ(form().TankRed.Top(), c.redTop);
        EXPECT_EQ(form().TankBlue.Top(), c.blueTop);
        EXPECT_EQ(Field(c.redLeft + 8, c.redTop + 3), kRedTank);
        EXPECT_EQ(Field(c.blueLeft + 4, c.blueTop + 3), kBlueTank);
    }
}

TEST_F(SetupGameTest, RedStandsInTheLeftHalfAndBlueInTheRight) {
    for (int i = 0; i <= 32; ++i) {
        const float r = i == 32 ? kTop : i / 32.0f;
        const float s = 1 - r == 1 ? 0 : std::min(1 - r, kTop);
        NewGame(r, s, r, s);
        const Place red = RedPlace(), blue = BluePlace();
        EXPECT_GE(red.left, 5) << r;
        EXPECT_LE(red.left, 783 / 2.0 + 5) << r;
        EXPECT_GE(blue.left, 783 / 2.0 - 5) << r;
        EXPECT_LE(blue.left, 783 - 5) << r;
        for (int top : {red.top, blue.top}) {
            EXPECT_GE(top, 465 / 2.0 - 30) << r;
            EXPECT_LE(top, 465 - 30) << r;
        }
    }
}

TEST_F(SetupGameTest, SkyAboveTheHillsGroundBelowAndNothingElse) {
    // A repeatable spread of hill draws, so that the line climbs and falls.
    std::vector<float> spread;
    unsigned state = 12345;
    for (int i = 0; i < 200; ++i) {
        state = state * 1103515245u + 12345u;
        spread.push_back(static_cast<float>((state >> 8) & 0xFFFF) / 65536.0f);
    }
    struct Case {
        float r1, r2, r3, r4;
    };
    for (Case c : {Case{0.5f, 0.5f, 0.5f, 0.5f}, Case{0.1f, 0.9f, 0.9f, 0.1f},
                   Case{0.8f, 0.3f, 0.0f, kTop}, Case{0, 0, kTop, 0}}) {
        SCOPED_TRACE(testing::Message() << c.r1 << " " << c.r2 << " " << c.r3 << " " << c.r4);
        form().pctField.FilledBox(0, 0, 782, 464, kShellOrange);  // an old field to replace
        random.Queue({c.r1, c.r2, c.r3, c.r4});
        random.draws.insert(random.draws.end(), spread.begin(), spread.end());
        form().mnuGameNew_Click();
        random.draws.clear();
        ExpectSkyOverGround();
        ExpectNotch(RedPlace());
        ExpectNotch(BluePlace());
        EXPECT_EQ(Field(1, 464), kGroundGreen);
        EXPECT_EQ(Field(782, 464), kGroundGreen);
    }
}

TEST_F(SetupGameTest, TheNotchIsCutIntoTheHillAroundEachTank) {
    // High hills (all later draws near 1) and both tanks low down, deep in the ground.
    NewGame(0.5f, 0.5f, 0, 0, kTop);
    for (Place p : {RedPlace(), BluePlace()}) {
        SCOPED_TRACE(p.left);
        ExpectNotch(p);
        ExpectPad(p, p.left - 5, p.left + 21);                  // the floor spans the whole notch
        EXPECT_EQ(Field(p.left - 6, p.top + 7), kGroundGreen);  // the walls
        EXPECT_EQ(Field(p.left + 22, p.top + 7), kGroundGreen);
    }
}

TEST_F(SetupGameTest, EachNotchReaches300PixelsAboveItsTank) {
    // On a field 1000 pixels high the tanks stand low enough for the hill beside them to rise
    // above their notches. The hill runs high, in steps of 15 pixels, with a vertex one pixel
    // short of each tank: left of it the ground stands at full height, and the notch's top row
    // is the row 300 above the tank.
    form().pctField.Move(8, 16, 783, 1000);
    struct Case {
        float r3, r4;
        int redTop, blueTop;
    };
    for (Case c : {Case{0, 0.1f, 970, 920}, Case{0.2f, 0, 870, 970}, Case{0.3f, 0.25f, 820, 845}}) {
        SCOPED_TRACE(testing::Message() << "tops " << c.redTop << ", " << c.blueTop);
        std::vector<float> high;
        for (int i = 0; i < 200; ++i) high.insert(high.end(), {0, kTop});
        random.Queue({0.106f, 0.6775f, c.r3, c.r4});
        random.draws.insert(random.draws.end(), high.begin(), high.end());
        form().mnuGameNew_Click();
        random.draws.clear();
        const Place red = RedPlace(), blue = BluePlace();
        ASSERT_EQ(red.left, 46);    // a vertex at 45
        ASSERT_EQ(blue.left, 513);  // a vertex at 512, after Red's pad ends at 62
        ASSERT_EQ(red.top, c.redTop);
        ASSERT_EQ(blue.top, c.blueTop);
        for (Place p : {red, blue}) {
            for (int x = p.left - 5; x <= p.left - 3; ++x) {
                EXPECT_EQ(Field(x, p.top - 301), kGroundGreen) << x;
                for (int y = p.top - 300; y <= p.top + 7; ++y) {
                    ASSERT_EQ(Field(x, y), kSkyCyan) << x << "," << y;
                }
                EXPECT_EQ(Field(x, p.top + 8), kGroundGreen) << x;
            }
        }
    }
}

TEST_F(SetupGameTest, TheHillLineBendsUnderEachTank) {
    struct Case {
        const char* what;
        float r1, r2;
        int draws;  // four for the places, two for each pass of the line
    };
    // Every hill draw is 0: steps of 15 pixels, and the line 20 pixels above the bottom edge
    // wherever it does not bend. Both tanks stand at 319, far above it.
    const Case cases[] = {
        {"Red's Left below 15: its bend comes first", 0, 0.5f, 4 + 2 * 52},
        {"Blue's right edge past the field: the line ends on its pad", 0.5f, 0, 4 + 2 * 52},
        {"Blue left of Red: the line runs back to Blue's corner", kTop, kTop, 4 + 2 * 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewGame(c.r1, c.r2, 0.5f, 0.5f, 0);
        EXPECT_EQ(random.taken, c.draws);
        const Place red = RedPlace(), blue = BluePlace();
        ExpectSkyOverGround();
        ExpectNotch(red);
        ExpectNotch(blue);
        if (red.left + 16 <= blue.left) {
            ExpectPad(red, red.left, red.left + 15);
            ExpectPad(blue, blue.left, blue.left + 15);
        } else {
            ExpectPad(red, red.left, blue.left + 15);  // where the two pads meet
        }
        // Away from the tanks the line runs low.
        EXPECT_EQ(Field(300, 440), kSkyCyan);
        EXPECT_EQ(Field(300, 447), kGroundGreen);
    }
}

TEST_F(SetupGameTest, EachPadEndsAtItsTanksRightEdge) {
    // Low hills (every later draw 0): right of each pad the line falls away steeply, so at the
    // pad's height the ground ends where the pad ends, at the tank's Left + Width.
    NewGame(0.3f, 0.5f, 0.5f, 0.5f, 0);
    const Place red = RedPlace(), blue = BluePlace();
    ASSERT_LT(red.left + 40, blue.left);
    for (Place p : {red, blue}) {
        SCOPED_TRACE(p.left);
        ExpectPad(p, p.left, p.left + 16);
        EXPECT_EQ(Field(p.left + 17, p.top + 8), kSkyCyan) << "the pad runs past the tank";
    }
}

TEST_F(SetupGameTest, TheLineStartsOnTheLeftEdgeAtRedsTop) {
    // Down the left edge: sky to the row above Red's top, where the 2-pixel line begins, then
    // ground; the line falls from there or runs level, and Blue always stands at another height.
    struct Case {
        float r3, r4;  // Red's and Blue's tops
        float firstY;  // the first vertex's height draw: 0 puts it low, near the bottom edge
        int redTop;
    };
    auto level = [](int top) { return static_cast<float>((465 - 20 - top) / (465 / 2.0)); };
    const Case cases[] = {
        {0.5f, 0.0f, 0, 319},           {0.0f, 0.5f, 0, 435},
        {kTop, 0.0f, 0, 203},           {0.75f, 0.25f, 0, 261},
        {0.5f, 0.25f, level(319), 319}, {0.25f, 0.75f, level(377), 377},
        {0.0f, kTop, level(435), 435},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Red's top " << c.redTop << ", draw " << c.firstY);
        NewGame(0.5f, 0.5f, c.r3, c.r4, 0.5f, {0.5f, c.firstY});
        ASSERT_EQ(RedPlace().top, c.redTop);
        ASSERT_NE(BluePlace().top, c.redTop);
        int firstGround = -1;
        for (int y = 0; y < 465 && firstGround < 0; ++y) {
            if (Field(0, y) == kGroundGreen) firstGround = y;
        }
        EXPECT_EQ(firstGround, c.redTop - 1);
        for (int y = std::max(firstGround, 0); y < 465; ++y) {
            ASSERT_EQ(Field(0, y), kGroundGreen) << y;
        }
    }
}

TEST_F(SetupGameTest, ClearingTheFieldBringsBackTheBareLandscape) {
    NewGame(0.3f, 0.6f, 0.2f, 0.7f);
    const platform::Picture game = form().pctField.Snapshot();
    form().pctField.FilledBox(300, 100, 310, 110, kShellOrange);
    form().pctField.Cls();
    const platform::Picture bare = form().pctField.Snapshot();
    int tankPixels = 0;
    for (size_t i = 0; i < game.pixels.size(); ++i) {
        const Colour c = game.pixels[i];
        if (c == kRedTank || c == kBlueTank) {
            ++tankPixels;
            EXPECT_EQ(bare.pixels[i], kSkyCyan) << "pixel " << i % 783 << "," << i / 783;
        } else {
            ASSERT_EQ(bare.pixels[i], c) << "pixel " << i % 783 << "," << i / 783;
        }
    }
    EXPECT_GT(tankPixels, 2 * 80);
}

TEST_F(SetupGameTest, ReseedsOnceForEachSecondBetweenMinuteAndSecond) {
    struct Case {
        int minute, second, reseeds;
    };
    for (Case c :
         {Case{10, 10, 0}, Case{10, 40, 30}, Case{30, 29, 1}, Case{59, 0, 59}, Case{0, 59, 59}}) {
        clock.SetTime(14, c.minute, c.second);
        random.reseeds = 0;
        SeedRandom();
        EXPECT_EQ(random.reseeds, c.reseeds) << c.minute << ":" << c.second;
    }
    clock.SetTime(9, 25, 31);
    random.reseeds = 0;
    NewGame(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(random.reseeds, 6);
}

TEST_F(SetupGameTest, FreshStartsAtDifferentClockReadingsOpenDifferentFields) {
    // The real generator, as at every start of the program; the first field is opened at a
    // reading of the clock. Only a second equal to the minute leaves the sequence alone.
    struct Case {
        int minute, second, millisecond;
    };
    auto firstField = [&](Case c) {
        const std::unique_ptr<platform::RandomSource> fresh = platform::NewRandomSource();
        platform::SetRandom(fresh.get());
        clock.SetTime(12, c.minute, c.second);
        clock.seconds += c.millisecond / 1000.0;
        form().mnuGameNew_Click();
        platform::SetRandom(&random);
        return form().pctField.Snapshot().pixels;
    };
    const auto untouched = firstField({30, 30, 0});
    EXPECT_EQ(firstField({7, 7, 999}), untouched);
    std::set<std::vector<Colour>> seen{untouched};
    for (Case c : {Case{0, 2, 0}, Case{0, 2, 1}, Case{0, 4, 0}, Case{0, 3, 0}, Case{1, 59, 0},
                   Case{59, 1, 0}, Case{20, 40, 500}}) {
        EXPECT_TRUE(seen.insert(firstField(c)).second)
            << c.minute << ":" << c.second << "." << c.millisecond << " repeats a field";
    }
}

// Time passes by one second at every reading.
class TickingClock : public FakeClock {
public:
    platform::LocalTime Now() override {
        const platform::LocalTime t = FakeClock::Now();
        seconds += 1;
        return t;
    }
};

TEST_F(SetupGameTest, TheMinuteIsReadBeforeTheSecond) {
    TickingClock ticking;
    platform::SetClock(&ticking);
    ticking.SetTime(12, 0, 59);  // minute 0 first, then second 0 at 12:01:00
    SeedRandom();
    platform::SetClock(&clock);
    EXPECT_EQ(random.reseeds, 0);
}

TEST_F(SetupGameTest, ANewGameInsideTheYieldRunsWholeAndTheOuterFieldFitsItsTanks) {
    struct Seen {
        Flag gameOn, redsTurn, paused;
        std::string caption;
        double redLeft, redTop;
        Colour field;
    };
    int nested = 0;
    Seen seen{};
    QTimer::singleShot(0, [&] {
        ++nested;
        seen = {GameOn,
                RedsTurn,
                Paused,
                form().cmdFire.Caption(),
                form().TankRed.Left(),
                form().TankRed.Top(),
                Field(400, 400)};
        form().mnuGameNew_Click();
    });
    Paused = True;
    // The outer game's places, then the nested game's; all hill draws 0.
    random.Queue({0.5f, 0.5f, 0.5f, 0.5f, 0.25f, 0.25f, 0.25f, 0.25f});
    random.fallback = 0;
    form().mnuGameNew_Click();

    ASSERT_EQ(nested, 1);
    // Inside the yield the new game was already on, its tanks placed, the old field shown.
    EXPECT_EQ(seen.gameOn, True);
    EXPECT_EQ(seen.redsTurn, True);
    EXPECT_EQ(seen.paused, False);
    EXPECT_EQ(seen.caption, "FIRE!!!");
    EXPECT_EQ(seen.redLeft, 201);
    EXPECT_EQ(seen.redTop, 319);
    EXPECT_EQ(seen.field, kBlack);

    // The outer field is drawn around the tanks where the nested game put them...
    const Place red = RedPlace(), blue = BluePlace();
    EXPECT_EQ(red.left, 103);
    EXPECT_EQ(red.top, 377);
    EXPECT_EQ(blue.left, 680);
    ExpectSkyOverGround();
    ExpectNotch(red);
    ExpectNotch(blue);
    ExpectPad(red, red.left, red.left + 15);
    ExpectPad(blue, blue.left, blue.left + 15);
    // ...with its own hill line, which starts at the outer Red's top.
    EXPECT_EQ(Field(0, 316), kSkyCyan);
    EXPECT_EQ(Field(0, 321), kGroundGreen);
    EXPECT_EQ(GameOn, True);
    EXPECT_EQ(RedAim.Angle, 30);
    EXPECT_EQ(form().scrPower.Value(), 300);
    EXPECT_EQ(form().lblStat.Caption(), "Red's Turn");
}

}  // namespace
