// The program takes no command line: the toolkit's own options, handed to the application
// object by the test programs' main, are ignored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include "platform/window/Form.h"

namespace {

TEST(ApplicationTest, TheToolkitsOwnOptionsAreIgnored) {
    EXPECT_EQ(QCoreApplication::arguments().size(), 1);
    // -reverse would mirror the whole layout, the menu bar first.
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    platform::Form form;
    EXPECT_FALSE(form.Window()->menuBar()->isRightToLeft());
}

}  // namespace
