// A focused scroll bar and the keyboard, as on the desktop's standard horizontal bar: Left and
// Up one small step down, Right and Down one up, Page Up and Page Down a large step, Home and
// End the ends. Each change runs the game's change handler.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <QWidget>

#include "TankFixture.h"

using namespace tank_testing;

namespace {

class BarKeysTest : public TankFixture {
protected:
    BarKeysTest() {
        ShowActive();
        Landscape(400, 100, 394, 600, 394);
    }
};

TEST_F(BarKeysTest, EachKeyMovesTheFocusedBarAndTheAimFollows) {
    struct Case {
        const char* bar;
        std::int16_t from;
        Qt::Key key;
        std::int16_t to;
    };
    const Case cases[] = {
        {"scrAngle", 30, Qt::Key_Left, 29},     {"scrAngle", 30, Qt::Key_Up, 29},
        {"scrAngle", 30, Qt::Key_Right, 31},    {"scrAngle", 30, Qt::Key_Down, 31},
        {"scrAngle", 30, Qt::Key_PageUp, 20},   {"scrAngle", 30, Qt::Key_PageDown, 40},
        {"scrAngle", 30, Qt::Key_Home, -90},    {"scrAngle", 30, Qt::Key_End, 90},
        {"scrAngle", -85, Qt::Key_PageUp, -90}, {"scrAngle", 85, Qt::Key_PageDown, 90},
        {"scrAngle", 90, Qt::Key_Right, 90},    {"scrAngle", -90, Qt::Key_Left, -90},
        {"scrPower", 300, Qt::Key_Left, 299},   {"scrPower", 300, Qt::Key_Up, 299},
        {"scrPower", 300, Qt::Key_Right, 301},  {"scrPower", 300, Qt::Key_Down, 301},
        {"scrPower", 300, Qt::Key_PageUp, 200}, {"scrPower", 300, Qt::Key_PageDown, 400},
        {"scrPower", 300, Qt::Key_Home, 0},     {"scrPower", 300, Qt::Key_End, 1000},
        {"scrPower", 1000, Qt::Key_Down, 1000}, {"scrPower", 0, Qt::Key_Up, 0},
    };
    for (const Case& c : cases) {
        const bool angle = std::string(c.bar) == "scrAngle";
        SCOPED_TRACE(std::string(c.bar) + " from " + std::to_string(c.from) + " key " +
                     QKeySequence(c.key).toString().toStdString());
        const AimData start{angle ? c.from : std::int16_t(30), angle ? std::int16_t(300) : c.from};
        Aims(start, {-30, 300});
        platform::HScrollBar& bar = angle ? form().scrAngle : form().scrPower;
        bar.Widget()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(bar.Widget()->hasFocus());

        QTest::keyClick(bar.Widget(), c.key);

        EXPECT_EQ(bar.Value(), c.to);
        // The change handler ran: the readout and Red's record follow the bar. At an end the
        // bar stays where it is and nothing is raised.
        if (c.from == c.to) {
            EXPECT_EQ(RedAim.Angle, start.Angle);
            EXPECT_EQ(RedAim.Power, start.Power);
        } else if (angle) {
            EXPECT_EQ(form().lblAng.Caption(), std::to_string(90 - std::abs(c.to)));
            EXPECT_EQ(RedAim.Angle, c.to);
        } else {
            EXPECT_EQ(form().lblPow.Caption(), std::to_string(c.to));
            EXPECT_EQ(RedAim.Power, c.to);
        }
        EXPECT_TRUE(sound.Paths().empty());
    }
}

}  // namespace
