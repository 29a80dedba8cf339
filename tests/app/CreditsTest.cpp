// The real credits box: F8 opens it over the window, Return closes it, and the keys work again
// at once in the control that had the focus.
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

    // Presses F8 on the focused control and Return on the box once it shows; returns the
    // box's caption and text.
    std::pair<QString, QString> ShowAndClose() {
        std::pair<QString, QString> seen;
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            seen = {box->windowTitle(), box->text()};
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QApplication::processEvents();
        return seen;
    }
};

TEST_F(CreditsTest, AfterTheBoxTheWindowIsActiveAndTheFocusIsWhereItWas) {
    for (platform::Control* c :
         std::vector<platform::Control*>{&form().pctField, &form().scrAngle, &form().cmdFire}) {
        SCOPED_TRACE(c->Name());
        c->Widget()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(c->Widget()->hasFocus());

        const auto [caption, text] = ShowAndClose();
        EXPECT_EQ(caption, "Lobwerk");
        EXPECT_TRUE(text.startsWith("Dorvane.")) << text.toStdString();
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
