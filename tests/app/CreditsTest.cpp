// The real credits box: F8 opens it over the window, as a plain box with no icon, Return closes
// it, and the keys work again at once in the control that had the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "support/GameFixture.h"

using namespace GAMESTUFF;
using testing_support::GameFixture;

namespace {

class CreditsTest : public GameFixture {
protected:
    CreditsTest() {
        platform::SetMessageBox(nullptr);  // the real box
        ShowActive();
    }
    ~CreditsTest() override { platform::SetMessageBox(&messages); }

    // What the box showed.
    struct Seen {
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool iconPicture = false;  // any picture in the icon's place
        QMessageBox::StandardButtons buttons;
    };

    // Presses F8 on the focused control and Return on the box once it shows; returns what the
    // box showed.
    Seen ShowAndClose() {
        Seen seen;
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen = {box->windowTitle(), box->text(), box->icon(), !box->iconPixmap().isNull(),
                    box->standardButtons()};
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QApplication::processEvents();
        return seen;
    }
};

TEST_F(CreditsTest, TheBoxHasTheTitleAsCaptionAnOkButtonAndNoIcon) {
    const Seen seen = ShowAndClose();
    EXPECT_EQ(seen.caption, "Lobwerk");
    EXPECT_TRUE(seen.text.startsWith("Dorvane.")) << seen.text.toStdString();
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_FALSE(seen.iconPicture);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
}

TEST_F(CreditsTest, AfterTheBoxTheWindowIsActiveAndTheFocusIsWhereItWas) {
    for (platform::Control* c :
         std::vector<platform::Control*>{&form().pctField, &form().scrAngle, &form().cmdFire}) {
        SCOPED_TRACE(c->Name());
        c->Widget()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(c->Widget()->hasFocus());

        EXPECT_EQ(ShowAndClose().caption, "Lobwerk");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(QApplication::activeWindow(), form().Window());
        EXPECT_EQ(QApplication::focusWidget(), c->Widget());
    }
    // And a key goes where it should: F2 builds a game.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(GameOn, True);
    EXPECT_EQ(form().lblStat.Caption(), "Red's Turn");
}

}  // namespace
