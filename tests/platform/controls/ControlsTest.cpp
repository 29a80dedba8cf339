// The controls' contracts the game relies on: the scroll bar's change event, the timer's rate
// and nesting, key delivery, labels and the button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include "platform/Services.h"
#include "platform/controls/Controls.h"
#include "platform/window/Form.h"

using namespace platform;

namespace {

// Each test gets its own form and two bars, so a value or handler set in one test never reaches
// the next. The two bars differ in range and page step, which lets a test tell which of them a
// number came from.
class ControlsTest : public ::testing::Test {
protected:
    // The form comes first because both bars are built on it; members are destroyed in reverse
    // order, so the bars go before the form does.
    Form form;
    // The four numbers of the range are minimum, maximum, single step and page step; the last
    // argument is the starting value.
    HScrollBar angle{form, form, "angle", {360, 8040, 1575, 255}, {-90, 90, 1, 10}, 0};
    HScrollBar power{form, form, "power", {2160, 8040, 1575, 255}, {0, 1000, 1, 100}, 0};
};

TEST_F(ControlsTest, ChangeIsRaisedInsideTheAssignmentAndOnlyOnAChange) {
    std::vector<int> seen;
    // The handler takes no argument and asks the bar instead, so the list also proves that the new
    // value is already stored when the event is raised.
    angle.OnChange = [&] { seen.push_back(angle.Value()); };
    EXPECT_TRUE(angle.SetValue(30));
    EXPECT_EQ(seen, std::vector<int>{30});  // before SetValue returned
    // Assigning the value the bar already holds succeeds but raises nothing, so the list stays at
    // one entry.
    EXPECT_TRUE(angle.SetValue(30));
    EXPECT_EQ(seen.size(), 1u);
    // Both ends belong to the range: -90 and 90 are accepted, and each raises its own change.
    EXPECT_TRUE(angle.SetValue(-90));
    EXPECT_TRUE(angle.SetValue(90));
    EXPECT_EQ(seen, (std::vector<int>{30, -90, 90}));
}

TEST_F(ControlsTest, OutOfRangeValueFailsAndTheBarKeepsItsValue) {
    int changes = 0;
    power.OnChange = [&] { ++changes; };
    ASSERT_TRUE(power.SetValue(998));
    // Going from 0 to 998 raised a change of its own; the count restarts so that the zero at the
    // end speaks for the refused values alone.
    changes = 0;
    // These are values just past either end of 0 to 1000 and the two extremes of a 16-bit integer.
    // Each must be refused, not clamped: 1001 leaves 998 and does not become 1000.
    for (int bad : {1001, 1003, -1, 32767, -32768}) {
        EXPECT_FALSE(power.SetValue(bad)) << bad;
        EXPECT_EQ(power.Value(), 998) << bad;
    }
    EXPECT_EQ(changes, 0);
    // The toolkit's widget is asked as well, since Value() could be right while the thumb on the
    // screen had moved.
    EXPECT_EQ(static_cast<QScrollBar*>(power.Widget())->value(), 998);
}

TEST_F(ControlsTest, ConstructionRaisesNothingAndStartsAtTheGivenValue) {
    int changes = 0;
    HScrollBar bar(form, form, "bar", {0, 0, 1500, 255}, {-90, 90, 1, 10}, 0);
    bar.OnChange = [&] { ++changes; };
    // Zero lies inside -90 to 90, so a bar that ignored its starting value and began at its
    // minimum would be caught here.
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_EQ(bar.Min(), -90);
    EXPECT_EQ(bar.Max(), 90);
    EXPECT_EQ(bar.LargeChange(), 10);
    EXPECT_EQ(changes, 0);
}

TEST_F(ControlsTest, AHandlerMaySetTheOtherBar) {
    // The way the game's handlers nest: a change stores both bars and sets them back.
    std::vector<std::string> log;
    // Setting the angle to 45 logs it and sets power to 500 from inside the handler; power's
    // handler logs that and assigns the angle its own 45, which is no change, so the chain ends
    // after two entries. Were equal values to raise the event, or the angle stored only after its
    // handler ran, the two handlers could call each other again.
    angle.OnChange = [&] {
        log.push_back("angle " + std::to_string(angle.Value()));
        power.SetValue(500);
    };
    power.OnChange = [&] {
        log.push_back("power " + std::to_string(power.Value()));
        angle.SetValue(angle.Value());  // unchanged: raises nothing
    };
    angle.SetValue(45);
    EXPECT_EQ(log, (std::vector<std::string>{"angle 45", "power 500"}));
}

TEST_F(ControlsTest, AMouseOrKeyboardChangeRaisesChangeToo) {
    int changes = 0;
    power.OnChange = [&] { ++changes; };
    auto* bar = static_cast<QScrollBar*>(power.Widget());
    // The action goes through the widget's own path for user input and not through SetValue. One
    // step takes 0 to 1 and one page adds 100, giving 101, with one change for each.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(power.Value(), 1);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(power.Value(), 101);
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsTest, TimerTicksNoFasterThanTheClassicResolution) {
    // 15.625 ms is a sixty-fourth of a second, the shortest period a timer may have.
    EXPECT_DOUBLE_EQ(kTimerResolutionMs, 15.625);
    Timer fast(form, form, "fast", 1, false);
    EXPECT_DOUBLE_EQ(fast.PeriodMs(), 15.625);
    // An interval above the minimum is kept as it is and not rounded to a multiple of 15.625,
    // which would give 93.75 or 109.375.
    fast.SetInterval(100);
    EXPECT_DOUBLE_EQ(fast.PeriodMs(), 100);

    // A one-sided bound: a busy machine may tick less often, never more.
    Timer timer(form, form, "timer", 1, false);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetEnabled(true);
    QEventLoop loop;
    QTimer::singleShot(250, &loop, &QEventLoop::quit);
    loop.exec();
    timer.SetEnabled(false);
    EXPECT_GE(ticks, 1);
    // 250 ms hold 16 periods of 15.625 ms; the seventeenth tick allows for the edges of the wait.
    EXPECT_LE(ticks, 17);
}

TEST_F(ControlsTest, TimerTicksOnlyWhileEnabled) {
    Timer timer(form, form, "timer", 1, false);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    QEventLoop loop;
    // 60 ms are almost four periods, enough for a timer that wrongly ran from the start to show
    // itself. The last constructor argument, false, leaves it disabled.
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(ticks, 0);
    // TickNow delivers a tick without waiting for the period, so the check for a disabled timer
    // has to cover this path too.
    timer.TickNow();  // disabled: a tick that arrives now does nothing
    EXPECT_EQ(ticks, 0);
}

TEST_F(ControlsTest, ATickThatFallsDueInsideARunningTickIsSkipped) {
    Timer timer(form, form, "timer", 1, false);
    int depth = 0, maxDepth = 0, ticks = 0;
    // The depth rises on entry and falls on exit, so maxDepth would reach 2 if a tick ran inside
    // another. Only the first tick pumps events; the later ones return at once.
    timer.OnTimer = [&] {
        ++ticks;
        maxDepth = std::max(maxDepth, ++depth);
        if (ticks == 1) {
            // Pump events for a while, as the explosion's wait does.
            QEventLoop loop;
            // 80 ms span five periods, so several ticks fall due while the first handler is still
            // running.
            QTimer::singleShot(80, &loop, &QEventLoop::quit);
            loop.exec();
        }
        --depth;
    };
    timer.SetEnabled(true);
    QEventLoop outer;
    // The outer wait outlasts the inner one, so the first tick finishes and the timer has time
    // left to tick normally before it is disabled.
    QTimer::singleShot(150, &outer, &QEventLoop::quit);
    outer.exec();
    timer.SetEnabled(false);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_GE(ticks, 1);
}

TEST_F(ControlsTest, KeyDownForEveryPressAndRepeatKeyUpOnlyOnTheRealRelease) {
    PictureBox box(form, form, "box", {0, 0, 1500, 1500}, PictureBoxStyle{});
    std::vector<std::string> log;
    box.OnKeyDown = [&](std::int16_t k, std::int16_t) {
        log.push_back("down " + std::to_string(k));
    };
    box.OnKeyUp = [&](std::int16_t k, std::int16_t) { log.push_back("up " + std::to_string(k)); };
    // Sends one Up key event straight to the box's widget, so neither focus nor a shown window is
    // needed. sendEvent returns only after the event is handled, so the log is complete after each
    // call.
    auto send = [&](QEvent::Type t, bool repeat) {
        QKeyEvent e(t, Qt::Key_Up, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(box.Widget(), &e);
    };
    send(QEvent::KeyPress, false);
    send(QEvent::KeyRelease, true);  // X11's auto-repeat pair
    send(QEvent::KeyPress, true);
    send(QEvent::KeyRelease, false);
    // Four events leave three entries: the repeated press counts as another key down, while the
    // release marked as a repeat is dropped. 38 is the code of the Up key.
    EXPECT_EQ(log, (std::vector<std::string>{"down 38", "down 38", "up 38"}));
}

TEST(VirtualKeyCodes, GameKeysHaveTheirClassicCodes) {
    struct Case {
        int qt;
        int vk;
    };
    // Letters, digits and the space have the same number in both schemes; the arrows and function
    // keys do not and need translating. The function keys run in sequence, F2 being 113 and F12
    // ten more, 123.
    for (Case c :
         {Case{Qt::Key_Left, 37}, Case{Qt::Key_Up, 38}, Case{Qt::Key_Right, 39},
          Case{Qt::Key_Down, 40}, Case{Qt::Key_Space, 32}, Case{Qt::Key_A, 65}, Case{Qt::Key_Z, 90},
          Case{Qt::Key_0, 48}, Case{Qt::Key_F2, 113}, Case{Qt::Key_F12, 123}}) {
        EXPECT_EQ(VirtualKeyCode(c.qt), c.vk) << c.qt;
    }
}

TEST_F(ControlsTest, LabelAndButtonKeepTheirCaptions) {
    Label label(form, form, "label", {0, 0, 855, 255}, LabelStyle{});
    // The caption is text and not a number, so the leading zeros must come back.
    label.SetCaption("0001");
    EXPECT_EQ(label.Caption(), "0001");
    CommandButton button(form, form, "button", {0, 0, 1215, 615}, "FIRE!!!", Font::Default());
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    // Click raises the event before it returns; no event loop runs in this test.
    button.Click();
    EXPECT_EQ(clicks, 1);
    button.SetCaption("RESET");
    EXPECT_EQ(button.Caption(), "RESET");
}

// A label on a shown window: a new text or colour reaches the screen, the same one again
// repaints nothing (a transparent label's repaint repaints the window beneath it as well).
TEST_F(ControlsTest, LabelRepaintsOnlyWhatChanges) {
    LabelStyle s;
    s.caption = "Red's Turn";
    s.transparent = true;
    s.foreColor = RGB(255, 0, 0);
    Label label(form, form, "label", {600, 600, 2400, 375}, s);
    form.Window()->resize(300, 200);
    form.Window()->show();
    // The first paints are worked off before the counter is installed; otherwise they would be
    // counted against the unchanged assignments below.
    QApplication::processEvents();

    // Counts the paint events on their way to the label. Returning false lets each one through, so
    // the label still draws itself.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    label.Widget()->installEventFilter(&counter);
    // Copies the label's area out of a grab of the screen. Grabbing the label itself would draw it
    // afresh, which would hide a missing repaint and add a paint event to the count.
    auto shown = [&] {
        QWidget* w = form.Window();
        const QRect at(label.Widget()->mapTo(w, QPoint(0, 0)), label.Widget()->size());
        return w->screen()->grabWindow(w->winId()).toImage().copy(at);
    };
    const QImage red = shown();

    // Both setters get the values the style already gave, so they must notice this and ask for no
    // repaint.
    label.SetCaption("Red's Turn");
    label.SetForeColor(RGB(255, 0, 0));
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0) << "the same text and colour repainted";

    label.SetForeColor(RGB(0, 0, 255));
    QApplication::processEvents();
    const QImage blue = shown();
    EXPECT_NE(blue, red) << "the new colour did not reach the screen";

    // The text changes while the colour stays blue, so the difference from the last picture can
    // come only from the caption.
    label.SetCaption("Blue's Turn");
    QApplication::processEvents();
    EXPECT_NE(shown(), blue) << "the new text did not reach the screen";
    EXPECT_EQ(label.Caption(), "Blue's Turn");
}

TEST_F(ControlsTest, AutoSizedLabelFitsItsTextFromItsCorner) {
    LabelStyle s;
    s.caption = "BLUE:";
    s.autoSize = true;
    s.font = Font{"MS Sans Serif", 13.5, true};
    Label label(form, form, "label", {5280, 7800, 885, 360}, s);
    // Positions are given in twips, 15 to a pixel: 5280 / 15 = 352 and 7800 / 15 = 520. Fitting
    // the text must leave this corner where it is.
    EXPECT_DOUBLE_EQ(label.Left(), 352);
    EXPECT_DOUBLE_EQ(label.Top(), 520);
    const double wide = label.Width();
    // The exact width depends on the fonts installed, so only a lower bound and, after the longer
    // caption, growth are checked.
    EXPECT_GT(wide, 30);
    label.SetCaption("BLUE:BLUE:");
    EXPECT_GT(label.Width(), wide);
}

TEST(Services, FormatPadsToTheZerosAndKeepsLongerNumbers) {
    struct Case {
        long v;
        const char* out;
    };
    // The format sets a minimum width and not a maximum: 999 gains one zero, while 10000 keeps all
    // five digits.
    for (Case c : {Case{0, "0000"}, Case{1, "0001"}, Case{999, "0999"}, Case{9999, "9999"},
                   Case{10000, "10000"}, Case{123456, "123456"}}) {
        EXPECT_EQ(Format(c.v, "0000"), c.out);
    }
    // Leading zeros do not make the number octal: "0041" is 41, where an octal reading would give
    // 33.
    EXPECT_EQ(Val("0041"), 41);
    EXPECT_EQ(Val("10000"), 10000);
    EXPECT_EQ(Val(""), 0);
}

TEST(Services, RandomDrawsStayInTheUnitInterval) {
    RandomSource& r = CurrentRandom();
    r.Reseed();
    // The bounds start at the wrong ends, so that the draws themselves have to pull them apart.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Next();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Among 20000 evenly spread draws about 200 fall below 0.01 and as many above 0.99, so a miss
    // here means that the draws do not fill the interval.
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}

TEST(Services, TwipsPerPixelIsFifteen) {
    // A twip is 1/1440 of an inch; at 96 pixels to the inch that makes 15 to a pixel.
    EXPECT_DOUBLE_EQ(TwipsPerPixelX(), 15);
    EXPECT_DOUBLE_EQ(TwipsPerPixelY(), 15);
}

}  // namespace
