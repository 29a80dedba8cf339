// Drawing the tanks: the sprite copies, the barrels, the erase and the bars set back to the
// side to move.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>
#include <cmath>
#include <vector>

#include "TankFixture.h"
#include "assets/Sprites.h"

using namespace tank_testing;
using platform::Colour;
using platform::Picture;

namespace {

class TankDrawingTest : public TankFixture {
protected:
    // Every pixel around a tank at (left, top): the dome's tank pixels in `colour`, the barrel
    // from the centre towards `tip` in `colour` where it runs, sky wherever neither comes near.
    void ExpectTankAndBarrel(int left, int top, Colour colour, double tipX, double tipY) {
        const Picture dome = assets::TankRedPicture();
        const double px = left + 8, py = top + 3;
        for (int y = top - 14; y <= top + 7; ++y) {
            for (int x = left - 8; x <= left + 24; ++x) {
                const bool inSprite = x >= left && x < left + 16 && y >= top && y < top + 6;
                const bool tankPixel = inSprite && dome.At(x - left, y - top) == kRedTank;
                // The pen's 2 pixels straddle the line: measure from the pixel's middle.
                const double d = DistanceToSegment(x + 0.5, y + 0.5, px, py, tipX, tipY);
                const Colour c = Field(x, y);
                if (tankPixel || d <= 0.5) {
                    EXPECT_EQ(c, colour)
                        << "at " << x << "," << y << Sketch(left - 8, top - 14, left + 24, top + 7);
                } else if (d > 2) {
                    EXPECT_EQ(c, kSkyCyan)
                        << "at " << x << "," << y << Sketch(left - 8, top - 14, left + 24, top + 7);
                } else {
                    EXPECT_TRUE(c == colour || c == kSkyCyan) << "at " << x << "," << y;
                }
            }
        }
    }
};

TEST_F(TankDrawingTest, SpritesAndBarrelsAtTheirAngles) {
    struct Case {
        std::int16_t angle;
        double dx, dy;  // the barrel's tip from the tank's top-left corner
    };
    const Case cases[] = {{0, 8, -9},
                          {30, 14, 3 - 10.3923},
                          {90, 20, 3},
                          {-90, -4, 3},
                          {-45, 8 - 8.4853, 3 - 8.4853}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Landscape(400, 200, 300, 600, 200);
        Aims({c.angle, 300}, {c.angle, 500});
        form().TankFresh();
        ExpectTankAndBarrel(200, 300, kRedTank, 200 + c.dx, 300 + c.dy);
        ExpectTankAndBarrel(600, 200, kBlueTank, 600 + c.dx, 200 + c.dy);
        EXPECT_EQ(Field(208, 400), kGroundGreen);
        EXPECT_EQ(field().FillColor(), kGroundGreen);
        // The pivot is left at the tank drawn last.
        EXPECT_EQ(PivotX, 608);
        EXPECT_EQ(PivotY, 203);
        EXPECT_TRUE(sound.Paths().empty());
    }
}

TEST_F(TankDrawingTest, BarrelsFollowTheirRecordsAndTheBarsFollowTheSideToMove) {
    struct Case {
        Flag redsTurn;
        bool barsShowRed;
    };
    // Only True itself picks Red's record.
    for (const Case& c : {Case{True, true}, Case{False, false}, Case{1, false}}) {
        SCOPED_TRACE(c.redsTurn);
        Landscape(400, 200, 300, 600, 300);
        Aims({90, 410}, {-90, 820}, True);
        RedsTurn = c.redsTurn;
        GameOn = False;  // the bar changes the redraw makes store nothing here
        form().TankFresh();
        EXPECT_EQ(Field(219, 303), kRedTank);   // Red's barrel points right
        EXPECT_EQ(Field(597, 303), kBlueTank);  // Blue's points left
        EXPECT_EQ(form().scrAngle.Value(), c.barsShowRed ? 90 : -90);
        EXPECT_EQ(form().lblAng.Caption(), "0");
        EXPECT_EQ(form().scrPower.Value(), c.barsShowRed ? 410 : 820);
        EXPECT_EQ(RedAim.Angle, 90);
        EXPECT_EQ(BlueAim.Angle, -90);
    }
}

TEST_F(TankDrawingTest, TheRedrawSetsTheBarsToTheWholeRecord) {
    // The bars show something else; the angle's change stores both bars on the way, and the
    // record must still end as it was.
    Landscape(400, 200, 300, 600, 300);
    Aims({45, 700}, {-30, 300});
    form().scrAngle.SetValue(10);
    form().scrPower.SetValue(20);
    RedAim = {45, 700};
    form().TankFresh();
    EXPECT_EQ(form().scrAngle.Value(), 45);
    EXPECT_EQ(form().scrPower.Value(), 700);
    EXPECT_EQ(RedAim.Angle, 45);
    EXPECT_EQ(RedAim.Power, 700);
    EXPECT_EQ(form().lblPow.Caption(), "700");
}

TEST_F(TankDrawingTest, BlueLiesOnTopAndEverySpritePixelIsCopied) {
    Landscape(400, 100, 300, 108, 300);
    Aims({0, 300}, {0, 300});
    form().TankFresh();
    field().FilledBox(100, 300, 100, 300, kShellOrange);  // alone on a sky pixel of Red's sprite
    form().TankFresh();
    EXPECT_EQ(Field(100, 300), kSkyCyan);
    EXPECT_EQ(Field(109, 300), kSkyCyan);   // Red's dome under Blue's sky
    EXPECT_EQ(Field(110, 304), kBlueTank);  // both domes: Blue's
    EXPECT_EQ(Field(101, 304), kRedTank);   // Red's alone
    EXPECT_EQ(Field(108, 302), kSkyCyan);   // Red's barrel under Blue's sky
    EXPECT_EQ(Field(108, 295), kRedTank);   // and above Blue's sprite
}

TEST_F(TankDrawingTest, FirstDrawingOnANewFieldErasesNothing) {
    Landscape(400, 200, 300, 600, 300);
    const Picture before = field().Snapshot();
    Aims({30, 300}, {-30, 300});
    form().TankFresh();
    const Picture after = field().Snapshot();
    for (int i = 0; i < static_cast<int>(before.pixels.size()); ++i) {
        if (after.pixels[i] == kRedTank || after.pixels[i] == kBlueTank) continue;
        ASSERT_EQ(after.pixels[i], before.pixels[i]) << "pixel " << i % 783 << "," << i / 783;
    }
}

// A redraw after anything leaves exactly what drawing the tanks once on the bare field leaves.
TEST_F(TankDrawingTest, ARedrawLeavesNoTraceOfTheLastDrawing) {
    struct Case {
        const char* what;
        int redLeft, redTop, blueLeft, blueTop;
        std::int16_t redBefore, blueBefore, redAfter, blueAfter;
        double shellX, shellY;  // 0: no shell
    };
    const Case cases[] = {
        {"two tanks side by side", 100, 300, 116, 300, 90, -90, 0, -45, 0, 0},
        {"two tanks overlapping", 100, 300, 108, 302, 45, -60, -20, 10, 0, 0},
        {"Blue just left of Red", 110, 300, 101, 301, -30, -30, 20, -70, 0, 0},
        {"Blue's barrel laid across Red", 100, 300, 108, 300, -30, 90, 30, 0, 0, 0},
        {"Red a little higher than Blue", 100, 296, 112, 302, 90, -90, -10, 20, 0, 0},
        {"a shell against the dome", 100, 300, 600, 300, 30, -30, 30, -30, 99, 304},
        {"a shell against the barrel's tip", 100, 300, 600, 300, 0, -30, 45, -30, 108, 289},
        {"a shell inside the sprite", 100, 300, 600, 300, 30, -30, 30, -30, 101, 301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Landscape(400, c.redLeft, c.redTop, c.blueLeft, c.blueTop);
        Aims({c.redAfter, 300}, {c.blueAfter, 300});
        form().TankFresh();
        const Picture once = field().Snapshot();

        field().Cls();
        Aims({c.redBefore, 300}, {c.blueBefore, 300});
        form().TankFresh();
        if (c.shellX != 0) Shell(c.shellX, c.shellY);
        Aims({c.redAfter, 300}, {c.blueAfter, 300});
        form().TankFresh();
        const Picture again = field().Snapshot();
        for (int i = 0; i < static_cast<int>(once.pixels.size()); ++i) {
            const int x = i % 783, y = i / 783;
            ASSERT_EQ(Letter(again.pixels[i]), Letter(once.pixels[i]))
                << "at " << x << "," << y << Sketch(x - 20, y - 10, x + 20, y + 6);
        }
    }
}

// The ground beside and under a notch must survive an erase whatever lies against the tank:
// each of these bridges the tank to the ground, so a fill bounded only by sky would run into it.
TEST_F(TankDrawingTest, TheEraseNeverReachesTheGround) {
    struct Case {
        const char* what;
        std::int16_t angle;
        double shellX, shellY;  // 0: no shell
    };
    // The tank stands at (200, 300) in its notch: sky from x 195 to 221 down to row 307, the
    // notch floor at row 308, the hill on either side up to row 250.
    const Case cases[] = {
        {"a shell against the dome and the notch floor", 30, 208, 307},
        {"a barrel laid flat to the left against the hill", -90, 0, 0},
        {"a shell against a flat barrel and the hill on the right", 90, 221, 303},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Landscape(250, 200, 300, 600, 400);
        Aims({c.angle, 300}, {-30, 300});
        form().TankFresh();
        if (c.shellX != 0) Shell(c.shellX, c.shellY);
        const Picture before = field().Snapshot();

        form().TankFresh();
        const Picture after = field().Snapshot();
        int lost = 0;
        for (int i = 0; i < static_cast<int>(before.pixels.size()); ++i) {
            if (before.pixels[i] == kGroundGreen && after.pixels[i] != kGroundGreen) ++lost;
        }
        EXPECT_EQ(lost, 0) << Sketch(185, 295, 231, 312);

        // The case is a real bridge: an erase bounded by sky alone takes the ground with it.
        field().LoadPicture(before);
        field().SetFillColor(kSkyCyan);
        field().FloodFill(208, 303, kSkyCyan);
        field().SetFillColor(kGroundGreen);
        EXPECT_NE(Field(100, 300), kGroundGreen) << "the case does not touch the ground";
    }
}

// The parts of a widget its paints covered, from when it is made.
struct PaintRecorder : QObject {
    explicit PaintRecorder(QWidget* w) { w->installEventFilter(this); }
    QRegion painted;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
};

// On a shown window, a redraw that puts back the same pixels asks for no repaint; one tank
// turned repaints its own barrel, and not the other tank.
TEST_F(TankDrawingTest, AnIdenticalRedrawRepaintsNothing) {
    Landscape(400, 200, 300, 600, 300);
    Aims({30, 300}, {-30, 300});
    form().TankFresh();
    ShowActive();
    QApplication::processEvents();
    const Picture drawn = field().Snapshot();

    PaintRecorder recorder(field().Widget());
    for (int i = 0; i < 3; ++i) {
        form().TankFresh();
        QApplication::processEvents();
    }
    EXPECT_EQ(recorder.paints, 0) << "the same tanks drawn again repainted "
                                  << recorder.painted.boundingRect().x() << ","
                                  << recorder.painted.boundingRect().y() << " "
                                  << recorder.painted.boundingRect().width() << "x"
                                  << recorder.painted.boundingRect().height();
    EXPECT_EQ(field().Snapshot().pixels, drawn.pixels);

    RedAim.Angle = 60;
    form().TankFresh();
    QApplication::processEvents();
    ASSERT_GT(recorder.paints, 0) << "the turned barrel was not repainted";
    // In the field's own pixels: the box has no border.
    const QRect painted = recorder.painted.boundingRect();
    EXPECT_TRUE(QRect(200 - 8, 300 - 14, 33, 24).contains(painted))
        << painted.x() << "," << painted.y() << " " << painted.width() << "x" << painted.height();
    EXPECT_FALSE(painted.intersects(QRect(600 - 8, 300 - 14, 33, 24)));
    EXPECT_EQ(Field(213, 300), kRedTank);  // the barrel at 60 degrees, halfway, on the field
}

}  // namespace
