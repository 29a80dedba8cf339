// The window as it opens: every control at its place, the menu, the texts and colours before
// the first game, credits and exit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>
#include <vector>

#include "platform/desktop/Scale.h"
#include "support/GameFixture.h"

using namespace platform;
using namespace GAMESTUFF;
using testing_support::GameFixture;

namespace {

// Adds nothing to GameFixture. It gives the tests below a suite name of their own, since TEST_F
// takes that name from the fixture class.
class WindowTest : public GameFixture {};

// One expected row for one control. Rows are matched to form().Controls() by index, not by name,
// so a control added or moved in the creation order needs its row at the same index here.
struct Place {
    const char* name;
    const char* container;
    int left, top, width, height;  // pixels; width 0 for controls that size themselves
};

// Positions relative to the container's client area, in creation order.
const Place kLayout[] = {
    {"Coordinate", "window", 8, 16, 65, 17},      {"tmTimer", "window", 0, 0, 0, 0},
    {"cmdFire", "window", 256, 512, 81, 41},      {"scrAngle", "window", 24, 536, 105, 17},
    {"scrPower", "window", 144, 536, 105, 17},    {"pctField", "window", 8, 16, 783, 465},
    {"BDead", "pctField", 56, 392, 16, 6},        {"RDead", "pctField", 32, 392, 16, 6},
    {"BDie", "pctField", 56, 400, 16, 12},        {"RDie", "pctField", 32, 400, 16, 12},
    {"TankBlue", "pctField", 56, 384, 16, 6},     {"TankRed", "pctField", 32, 384, 16, 6},
    {"lblPause", "pctField", 0, 216, 783, 25},    {"lblStat", "window", 616, 518, 145, 28},
    {"lblRedScore", "window", 544, 518, 57, 28},  {"lblRed", "window", 488, 520, 0, 0},
    {"lblBlueScore", "window", 416, 518, 57, 28}, {"lblBlue", "window", 352, 520, 0, 0},
    {"imgScores", "window", 344, 512, 430, 41},   {"imgOutset", "window", 16, 504, 767, 57},
    {"imgInset", "window", 8, 496, 783, 73},      {"lblAngle", "window", 24, 512, 0, 0},
    {"lblAng", "window", 72, 512, 57, 17},        {"lblPower", "window", 144, 512, 0, 0},
    {"lblPow", "window", 192, 512, 57, 17},
};

// Walks the controls and kLayout in step. The size check is fatal because the loop indexes kLayout
// with the control's own index and would otherwise read past its end.
TEST_F(WindowTest, EveryControlStandsAtItsPlaceInCreationOrder) {
    const auto& controls = form().Controls();
    ASSERT_EQ(controls.size(), std::size(kLayout));
    for (size_t i = 0; i < controls.size(); ++i) {
        const Place& p = kLayout[i];
        const Control& c = *controls[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(c.Name(), p.name);
        // Only "pctField" is told apart. Any other container name in the table means the form
        // itself.
        const bool inField = std::string(p.container) == "pctField";
        EXPECT_EQ(&c.Container(), inField ? static_cast<Surface*>(&form().pctField)
                                          : static_cast<Surface*>(&form()));
        // The timer's zeros are not checked. Its row is there to keep the later rows in step with
        // the controls.
        if (std::string(p.name) == "tmTimer") continue;
        const PixelRect r = c.PixelPlace();
        EXPECT_EQ(r.left, p.left);
        EXPECT_EQ(r.top, p.top);
        // Width 0 leaves the size unchecked for lblRed, lblBlue, lblAngle and lblPower, whose
        // extent follows from their text; the next test bounds them instead.
        if (p.width) {
            // The edges of a PixelRect are both inclusive, hence the + 1: pctField starts at 8 and
            // is 783 wide, so its right edge is 790, and 790 - 8 + 1 gives 783 again.
            EXPECT_EQ(r.right - r.left + 1, p.width);
            EXPECT_EQ(r.bottom - r.top + 1, p.height);
        }
        // A control without a widget of its own is held only to its PixelPlace.
        if (QWidget* w = c.Widget()) {
            EXPECT_EQ(w->geometry().topLeft(), QPoint(p.left, p.top));
            // Shown inside its container, so that it lies in front of it on screen.
            EXPECT_EQ(w->parentWidget(),
                      inField ? form().pctField.Widget() : form().ClientWidget());
        }
    }
}

TEST_F(WindowTest, SelfSizingLabelsFitTheirTextAndStayClearOfTheirNeighbours) {
    struct Case {
        const Label* label;
        // Repeats the neighbour's left from kLayout: lblRedScore 544, lblBlueScore 416, lblAng 72,
        // lblPow 192. Moving one of those means changing both places.
        int rightLimit;  // the next control to the right
    };
    for (Case c : {Case{&form().lblRed, 544}, Case{&form().lblBlue, 416},
                   Case{&form().lblAngle, 72}, Case{&form().lblPower, 192}}) {
        SCOPED_TRACE(c.label->Name());
        const PixelRect r = c.label->PixelPlace();
        EXPECT_GT(r.right - r.left, 10);
        // The right edge is the label's last pixel, so strictly less keeps the two apart: lblRed,
        // starting at 488, may reach 543 at most.
        EXPECT_LT(r.right, c.rightLimit);
    }
}

TEST_F(WindowTest, TagsAskForTheFrames) {
    EXPECT_EQ(form().pctField.Tag(), "/3D/");
    EXPECT_EQ(form().imgInset.Tag(), "/3D/");
    EXPECT_EQ(form().imgOutset.Tag(), "/3DUP/");
    EXPECT_EQ(form().imgScores.Tag(), "/3D/");
}

TEST_F(WindowTest, BeforeTheFirstGame) {
    EXPECT_EQ(form().lblStat.Caption(), "PRESS F2 TO BEGIN A NEW GAME");
    EXPECT_EQ(form().lblStat.ForeColor(), kRedTank);
    EXPECT_EQ(form().lblRedScore.Caption(), "0000");
    EXPECT_EQ(form().lblBlueScore.Caption(), "0000");
    EXPECT_EQ(form().lblAng.Caption(), "30");
    // The opening texts are pinned apart from the bars because they do not agree: this one says
    // 1000 while scrPower stands at 0.
    EXPECT_EQ(form().lblPow.Caption(), "1000");
    EXPECT_EQ(form().scrAngle.Value(), 0);
    EXPECT_EQ(form().scrPower.Value(), 0);
    EXPECT_EQ(form().cmdFire.Caption(), "FIRE!!!");
    EXPECT_FALSE(form().lblPause.Visible());
    EXPECT_EQ(form().lblPause.Caption(), "PAUSED");
    EXPECT_FALSE(form().tmTimer.Enabled());
    EXPECT_EQ(form().tmTimer.Interval(), 1);
    for (const PictureBox* holder : {&form().TankRed, &form().TankBlue, &form().RDie, &form().BDie,
                                     &form().RDead, &form().BDead}) {
        EXPECT_FALSE(holder->Visible()) << holder->Name();
    }
    // The playfield is black all over and keeps its standing drawing state.
    const Picture field = form().pctField.Snapshot();
    // The count must equal the whole area, 364095 pixels, so a single pixel of another colour
    // fails it.
    EXPECT_EQ(std::count(field.pixels.begin(), field.pixels.end(), kBlack), 783 * 465);
    EXPECT_EQ(form().pctField.DrawWidth(), 2);
    EXPECT_EQ(form().pctField.FillColor(), kGroundGreen);
    EXPECT_EQ(form().pctField.ForeColor(), kGroundGreen);
    EXPECT_EQ(form().pctField.ScaleMode(), Scale::Pixels);
    EXPECT_EQ(form().ScaleMode(), Scale::Pixels);
    EXPECT_EQ(form().DrawWidth(), 5);
}

// The points are in the same coordinates as the window rows of kLayout. The playfield covers 8 to
// 790 across and 16 to 480 down, so 400,250 lies inside it and 800,300 to its right.
TEST_F(WindowTest, ScreenShowsTheOpeningColours) {
    const Picture shot = form().Grab();
    EXPECT_EQ(shot.At(400, 250), kBlack);  // the playfield
    EXPECT_EQ(shot.At(100, 100), kBlack);
    EXPECT_EQ(shot.At(20, 25), WindowColour());        // the readout box lies in front of it
    EXPECT_EQ(shot.At(800, 300), ButtonFaceColour());  // right of the layout: plain window
}

TEST_F(WindowTest, TheStatusLineWrapsItsTextOntoTwoLinesInsideItsBorder) {
    // The start text is too long for one line of the box: it must break between words rather
    // than run out of the box at both sides.
    const Picture shot = form().Grab();
    const PixelRect box = form().lblStat.PixelPlace();
    // Rows holding at least one pixel that is not the button face colour, in rising order. The
    // border would count as text too, which is why both loops stay inside it.
    std::vector<int> textRows;
    int atTheSides = 0;
    for (int y = box.top + 1; y < box.bottom; ++y) {  // inside the one-pixel border
        bool text = false;
        for (int x = box.left + 1; x < box.right; ++x) {
            if (shot.At(x, y) == ButtonFaceColour()) continue;
            text = true;
            // The first and last columns inside the border, 617 and 759 for a box running from 616
            // to 760. Text cut off by the box would leave pixels there.
            if (x == box.left + 1 || x == box.right - 1) ++atTheSides;
        }
        if (text) textRows.push_back(y);
    }
    ASSERT_FALSE(textRows.empty()) << "no text in the status line";
    int lines = 1;
    // A gap in the rows starts a new line: rows 5, 6, 7, 12, 13 make two. This relies on the text
    // being all capitals, as a dotted letter could leave an empty row within one line.
    for (size_t i = 1; i < textRows.size(); ++i) lines += textRows[i] > textRows[i - 1] + 1;
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(atTheSides, 0) << "the text runs into the border";
}

TEST_F(WindowTest, MenuHasItsCaptionsAndShortcuts) {
    EXPECT_EQ(form().MenuCaption(), "&Game");
    struct Item {
        const char *name, *caption, *shortcut;
    };
    // The order counts as well as the content. The two entries captioned "-" are the separators,
    // and they carry no shortcut.
    const Item expected[] = {
        {"mnuGameNew", "&New Game", "F2"},    {"mnuGamePause", "&Pause", "F3"},
        {"mnuGameEnd", "&End Game", "F5"},    {"mnuGamePause1", "-", ""},
        {"mnuGameCredits", "&Credits", "F8"}, {"mnuGameSettings", "&Settings...", "F12"},
        {"mnuGamePause2", "-", ""},           {"mnuGameExit", "E&xit", "Ctrl+C"},
    };
    const auto items = form().MenuItems();
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].name, expected[i].name);
        EXPECT_EQ(items[i].caption, expected[i].caption);
        EXPECT_EQ(items[i].shortcut, expected[i].shortcut);
    }
}

TEST_F(WindowTest, SettingsDoesNothing) {
    const Picture before = form().pctField.Snapshot();
    // The call must return true even though the item has no effect; the checks below then look for
    // a sound, a message, an exit, a new status text or a changed pixel.
    EXPECT_TRUE(form().ChooseMenuItem("mnuGameSettings"));
    EXPECT_TRUE(sound.Paths().empty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(programEnded);
    EXPECT_EQ(form().lblStat.Caption(), "PRESS F2 TO BEGIN A NEW GAME");
    EXPECT_EQ(form().pctField.Snapshot().pixels, before.pixels);
}

TEST_F(WindowTest, CreditsShowTheMakerUnderTheTitle) {
    form().ChooseMenuItem("mnuGameCredits");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].second, "Lobwerk");
    const std::string& text = messages.shown[0].first;
    // Searching backwards from position 0 can match only at position 0, so this asks whether the
    // text starts with these lines.
    EXPECT_EQ(text.rfind("Dorvane.\r\n\r\nPlease send all complaints to:\r\n", 0), 0u);
    // The opening above accounts for three of the line breaks. One more, and none at the very end,
    // leaves exactly two lines after it.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_NE(text.back(), '\n');
}

TEST_F(WindowTest, ExitEndsTheProgram) {
    form().ChooseMenuItem("mnuGameExit");
    EXPECT_TRUE(programEnded);
}

TEST_F(WindowTest, PlayfieldHoldsTheFocusWhenTheWindowOpens) {
    form().Show();
    // Qt settles window activation and focus through events, so they must run before the focus is
    // asked for.
    QApplication::processEvents();
    EXPECT_TRUE(form().pctField.HasFocus());
}

TEST_F(WindowTest, PlayfieldComesFirstInTheFocusOrder) {
    form().Show();
    QApplication::processEvents();
    form().pctField.SetFocus();
    std::vector<QWidget*> order;
    QWidget* w = form().pctField.Widget();
    for (int i = 0; i < 5; ++i) {
        order.push_back(w);
        // Qt's focus chain is a ring that also holds widgets the Tab key passes over, so those
        // without a focus policy or not visible are skipped. The playfield itself qualifies, which
        // ends the search after one round at the latest.
        do {
            w = w->nextInFocusChain();
        } while (w->focusPolicy() == Qt::NoFocus || !w->isVisible());
    }
    // This is the reverse of the creation order in kLayout, where Coordinate comes first and
    // pctField last of the five.
    EXPECT_EQ(order, (std::vector<QWidget*>{form().pctField.Widget(), form().scrPower.Widget(),
                                            form().scrAngle.Widget(), form().cmdFire.Widget(),
                                            form().Coordinate.Widget()}));
}

TEST_F(WindowTest, WindowIsBorderlessWithItsMenuInside) {
    QMainWindow* w = form().Window();
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    // Qt::Tool contains the Qt::Window bit, which an ordinary top-level window has as well.
    // Masking it out leaves the dialog and popup bits, and neither may be set.
    EXPECT_FALSE(w->windowFlags() & Qt::Tool & ~Qt::Window);
    EXPECT_TRUE(w->windowTitle().isEmpty());
}

// The window's scale is chosen for a layout of kLayoutWidth x kLayoutHeight, which must hold what
// the window lays out, its client area's laid-out part under the menu bar (795 x 592 here), with
// a little room for a menu bar taller in the desktop's font, and no more.
TEST_F(WindowTest, TheLayoutTheScaleFitsHoldsTheLaidOutWindow) {
    constexpr int kLittleRoom = 24;
    // Twice the layout in both directions, so that the window's own size does not limit what is
    // measured.
    form().Resize(2 * kLayoutWidth, 2 * kLayoutHeight);
    const Picture laidOut = form().PaintSurface();
    const int width = laidOut.width;
    // PaintSurface covers the client area only, so the menu bar's height is added to compare with
    // the whole layout.
    const int height = form().Window()->menuBar()->height() + laidOut.height;
    EXPECT_LE(width, kLayoutWidth);
    EXPECT_LE(height, kLayoutHeight);
    // Together with the upper bounds this ties the constants to the real layout: a width of 795
    // passes only while kLayoutWidth is between 795 and 819.
    EXPECT_GE(width, kLayoutWidth - kLittleRoom);
    EXPECT_GE(height, kLayoutHeight - kLittleRoom);
}

}  // namespace
