// Once the menu closes, with a command or without one, the keyboard is back with the control
// that had it: on the playfield the space bar fires and the arrows aim again. Keys and clicks
// go to the window as the desktop delivers them, so the toolkit routes them to the open menu,
// the menu bar or the focused control itself.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "support/GameFixture.h"

using namespace GAMESTUFF;
using testing_support::GameFixture;

namespace {

struct Path;

class MenuFocusTest : public GameFixture, public testing::WithParamInterface<Path> {
public:
    MenuFocusTest() { ShowActive(); }

    QMenuBar* Bar() { return form().Window()->menuBar(); }
    QMenu* GameMenu() { return Bar()->actions().front()->menu(); }
    QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(form().Window()->windowHandle(), key, mods);
    }
    // Alt pressed and let go alone, as a person reaches the menu bar by keyboard.
    void AltAlone() {
        QWindow* w = form().Window()->windowHandle();
        QTest::keyPress(w, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(w, Qt::Key_Alt);
    }
    void ClickTitle() {
        const QRect title = Bar()->actionGeometry(GameMenu()->menuAction());
        QTest::mouseClick(form().Window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          Bar()->mapTo(form().Window(), title.center()));
    }
    void ClickItem(const char* caption) {
        QMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) {
            if (a->text() != caption) continue;
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              menu->actionGeometry(a).center());
            return;
        }
        FAIL() << "no item " << caption;
    }
};

// Each path starts with the control named holding the keyboard, and must end with it there.
struct Path {
    const char* name;
    bool fromPowerBar;  // the power bar, not the playfield, has the keyboard before
    void (*steps)(MenuFocusTest&);
};

void PrintTo(const Path& path, std::ostream* os) {
    *os << path.name;
}

namespace Steps {
void ClickEscape(MenuFocusTest& t) {
    t.ClickTitle();
    ASSERT_EQ(t.OpenMenu(), t.GameMenu()) << "a click on the title opened no menu";
    t.Key(Qt::Key_Escape);
}
void AltGEscape(MenuFocusTest& t) {
    t.Key(Qt::Key_G, Qt::AltModifier);
    ASSERT_EQ(t.OpenMenu(), t.GameMenu()) << "Alt+G opened no menu";
    t.Key(Qt::Key_Escape);
}
void AltGEscapeTwice(MenuFocusTest& t) {
    AltGEscape(t);
    t.Key(Qt::Key_Escape);
}
void AltDownEscape(MenuFocusTest& t) {
    t.AltAlone();
    t.Key(Qt::Key_Down);
    ASSERT_EQ(t.OpenMenu(), t.GameMenu()) << "Alt, then Down opened no menu";
    t.Key(Qt::Key_Escape);
}
void AltEscape(MenuFocusTest& t) {
    t.AltAlone();
    t.Key(Qt::Key_Escape);
}
void ClickTitleTwice(MenuFocusTest& t) {
    t.ClickTitle();
    ASSERT_EQ(t.OpenMenu(), t.GameMenu());
    t.ClickTitle();
}
void ClickNewGame(MenuFocusTest& t) {
    t.ClickTitle();
    t.ClickItem("&New Game");
    ASSERT_EQ(GameOn, True) << "the click chose no New Game";
}
void AltGNewGame(MenuFocusTest& t) {
    t.Key(Qt::Key_G, Qt::AltModifier);
    t.Key(Qt::Key_N);
    ASSERT_EQ(GameOn, True) << "Alt+G, N chose no New Game";
}
void ClickSettings(MenuFocusTest& t) {
    t.ClickTitle();
    t.ClickItem("&Settings...");
}
}  // namespace Steps

const Path kPaths[] = {
    {"ClickThenEscape", false, Steps::ClickEscape},
    {"AltGThenEscape", false, Steps::AltGEscape},
    {"AltGThenEscapeTwice", false, Steps::AltGEscapeTwice},
    {"AltThenDownThenEscape", false, Steps::AltDownEscape},
    {"AltThenEscape", false, Steps::AltEscape},
    {"ClickOnTheTitleTwice", false, Steps::ClickTitleTwice},
    {"NewGameByClick", false, Steps::ClickNewGame},
    {"NewGameByAltGThenN", false, Steps::AltGNewGame},
    {"PowerBarClickThenEscape", true, Steps::ClickEscape},
    {"PowerBarAltGThenEscape", true, Steps::AltGEscape},
    {"PowerBarSettingsByClick", true, Steps::ClickSettings},
};

TEST_P(MenuFocusTest, KeyboardIsBackWithItsControlWhenTheMenuCloses) {
    platform::Control& before = GetParam().fromPowerBar
                                    ? static_cast<platform::Control&>(form().scrPower)
                                    : form().pctField;
    before.Widget()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(before.Widget()->hasFocus());

    GetParam().steps(*this);
    if (HasFatalFailure()) return;
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), before.Widget());
    if (GetParam().fromPowerBar) return;

    // The playfield's own keys act again: an arrow aims, and the space bar fires (or is refused
    // before a game, which sounds too) instead of opening the menu.
    const int angle = form().scrAngle.Value();
    Key(Qt::Key_Right);
    EXPECT_EQ(form().scrAngle.Value(), angle + 1);
    sound.Clear();
    Key(Qt::Key_Space);
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_FALSE(sound.Paths().empty()) << "the space bar reached no game";
}

INSTANTIATE_TEST_SUITE_P(Paths, MenuFocusTest, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<Path>& info) { return info.param.name; });

}  // namespace
