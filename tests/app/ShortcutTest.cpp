// The menu's shortcuts act whichever control has the focus; the playfield's keys act only
// while the playfield has it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "support/GameFixture.h"

using namespace GAMESTUFF;
using testing_support::GameFixture;
using Cues = std::vector<std::string>;
using testing_support::Waves;

namespace {

// Drives the form with key clicks sent through Qt and reads the results from the fixture's
// recorded sounds and messages, the programEnded flag and the controls themselves. Each test first
// puts the keyboard on a control with Focus, then calls Press, which sends to whichever widget
// holds the focus. The constructor calls ShowActive before that, because a Qt widget gets the
// keyboard focus only in an active window.
class ShortcutTest : public GameFixture {
protected:
    ShortcutTest() { ShowActive(); }
    void Focus(platform::Control& c) {
        c.Widget()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(c.Widget()->hasFocus()) << c.Name();
    }
    // focusWidget() returns null while nothing has the focus, so Focus must come first.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }
};

TEST_F(ShortcutTest, PauseAndExitWorkFromEveryFocusedControl) {
    for (platform::Control* c :
         std::vector<platform::Control*>{&form().pctField, &form().scrPower, &form().scrAngle,
                                         &form().cmdFire, &form().Coordinate}) {
        SCOPED_TRACE(c->Name());
        Focus(*c);
        sound.Clear();
        Press(Qt::Key_F3);  // no game yet: refused
        EXPECT_EQ(sound.Paths(), Waves(Cues{"NEGATIVE"}));
        // Without this reset the true left by the previous control would satisfy the check even if
        // Ctrl+C did nothing.
        programEnded = false;
        Press(Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(programEnded);
    }
}

TEST_F(ShortcutTest, CreditsAndEndGameShortcuts) {
    Focus(form().scrAngle);
    Press(Qt::Key_F8);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].second, "Lobwerk");
    // The start text is replaced first, since F5 must bring back the very caption the form opened
    // with.
    form().lblStat.SetCaption("something else");
    Press(Qt::Key_F5);
    EXPECT_EQ(form().lblStat.Caption(), "PRESS F2 TO BEGIN A NEW GAME");
}

TEST_F(ShortcutTest, F12ChangesNothing) {
    Focus(form().pctField);
    Press(Qt::Key_F12);
    EXPECT_TRUE(sound.Paths().empty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(programEnded);
    EXPECT_EQ(form().lblStat.Caption(), "PRESS F2 TO BEGIN A NEW GAME");
}

TEST_F(ShortcutTest, NewGameShortcutBuildsAGame) {
    Focus(form().cmdFire);
    Press(Qt::Key_F2);
    EXPECT_EQ(GameOn, True);
    EXPECT_EQ(form().lblStat.Caption(), "Red's Turn");
}

TEST_F(ShortcutTest, PlayfieldKeysActOnlyWhileItHasTheFocus) {
    Focus(form().pctField);
    Press(Qt::Key_Space);  // fire, refused before a game
    EXPECT_EQ(sound.Paths(), Waves(Cues{"NEGATIVE"}));
    Press(Qt::Key_Right);
    EXPECT_EQ(form().scrAngle.Value(), 1);

    Focus(form().scrPower);
    sound.Clear();
    // Reset by hand after the playfield's keys, so that the checks below speak for this one press.
    form().KeyHeld = False;
    form().Repeats = 0;
    Press(Qt::Key_Space);  // on a scroll bar the space bar fires nothing
    EXPECT_TRUE(sound.Paths().empty());
    EXPECT_EQ(form().KeyHeld, False);
}

}  // namespace
