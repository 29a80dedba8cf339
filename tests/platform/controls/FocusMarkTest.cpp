// The mark of a scroll bar that has the keyboard: its thumb blinks, as on the classic desktop, from
// the moment a click or Tab gives it the focus until the focus goes elsewhere. While the playfield
// has the keyboard no bar blinks, no timer of theirs runs and they look as they always have.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/controls/Controls.h"
#include "platform/window/Form.h"

using namespace platform;

namespace {

class FocusMarkTest : public ::testing::Test {
protected:
    FocusMarkTest() {
        // The game's controls at the game's places, in its focus order.
        form.SetTabOrder({&field, &power, &angle});
        form.Show();
        QApplication::setActiveWindow(form.Window());
        QApplication::processEvents();
    }

    static QImage Look(HScrollBar& bar) { return bar.Widget()->grab().toImage(); }

    static bool Blinking(HScrollBar& bar) {
        for (const QTimer* timer : bar.Widget()->findChildren<QTimer*>()) {
            if (timer->isActive()) return true;
        }
        return false;
    }

    // A press and release at `at` of the widget, delivered to the window as the desktop does.
    // The pointer then leaves for the window's corner, so that no bar is drawn hovered.
    void ClickAt(QWidget* widget, QPoint at) {
        QTest::mouseClick(form.Window()->windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(form.Window(), at));
        QTest::mouseMove(form.Window()->windowHandle(), QPoint(1, 1));
    }

    void Tab() { QTest::keyClick(form.Window()->windowHandle(), Qt::Key_Tab); }

    Form form;
    PictureBox field{form, form, "field", {120, 240, 11745, 6975}, PictureBoxStyle{}};
    HScrollBar angle{form, form, "angle", {360, 8040, 1575, 255}, {-90, 90, 1, 10}, 0};
    HScrollBar power{form, form, "power", {2160, 8040, 1575, 255}, {0, 1000, 1, 100}, 0};
};

TEST_F(FocusMarkTest, TheFocusedBarsThumbBlinksAndNoneDoesWhileThePlayfieldHasTheKeys) {
    ASSERT_TRUE(field.Widget()->hasFocus());
    EXPECT_FALSE(Blinking(angle));
    EXPECT_FALSE(Blinking(power));
    const QImage plainAngle = Look(angle);
    const QImage plainPower = Look(power);

    // Tab from the playfield: the power bar has the keys and shows it at once.
    Tab();
    ASSERT_TRUE(power.Widget()->hasFocus());
    EXPECT_TRUE(Blinking(power));
    EXPECT_NE(Look(power), plainPower) << "the focused bar shows no mark";
    EXPECT_EQ(Look(angle), plainAngle);

    // A click on the angle bar's thumb (in the middle at 0) moves the mark there, and nothing
    // else: the value stays.
    ClickAt(angle.Widget(), angle.Widget()->rect().center());
    ASSERT_TRUE(angle.Widget()->hasFocus());
    EXPECT_EQ(angle.Value(), 0);
    EXPECT_NE(Look(angle), plainAngle) << "the clicked bar shows no mark";
    EXPECT_EQ(Look(power), plainPower) << "the mark stayed on the bar that lost the focus";
    EXPECT_FALSE(Blinking(power));

    // It blinks: off, then on again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Look(angle) == plainAngle; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Look(angle) != plainAngle; }, 5000));

    // Back on the playfield, both bars look as before and nothing runs for them.
    ClickAt(field.Widget(), field.Widget()->rect().center());
    ASSERT_TRUE(field.Widget()->hasFocus());
    EXPECT_EQ(Look(angle), plainAngle) << "the mark stayed on the bar that lost the focus";
    EXPECT_EQ(Look(power), plainPower);
    EXPECT_FALSE(Blinking(angle));
    EXPECT_FALSE(Blinking(power));
}

TEST_F(FocusMarkTest, AThumbTheKeysMoveIsShownMarked) {
    const QImage plainAtZero = Look(power);
    Tab();
    ASSERT_TRUE(power.Widget()->hasFocus());
    // Caught in its unmarked half, the thumb is marked again by the key that moves it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Look(power) == plainAtZero; }, 5000));
    QTest::keyClick(form.Window()->windowHandle(), Qt::Key_Right);
    ASSERT_EQ(power.Value(), 1);
    const QImage moved = Look(power);
    ClickAt(field.Widget(), field.Widget()->rect().center());
    ASSERT_TRUE(field.Widget()->hasFocus());
    EXPECT_NE(moved, Look(power)) << "the moved thumb was shown unmarked";
}

}  // namespace
