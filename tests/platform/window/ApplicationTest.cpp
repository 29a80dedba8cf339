// The program takes no command line: the toolkit's own options, handed to the application
// object by the test programs' main, are ignored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <fstream>
#include <string>

#include "platform/window/Form.h"

namespace {

TEST(ApplicationTest, TheToolkitsOwnOptionsAreIgnored) {
    EXPECT_EQ(QCoreApplication::arguments().size(), 1);
    // -reverse would mirror the whole layout, the menu bar first.
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    platform::Form form;
    EXPECT_FALSE(form.Window()->menuBar()->isRightToLeft());
}

// The menu bar's button for menus that do not fit would take its icon from a picture file, and
// the toolkit would load every picture format plugin to read it.
TEST(ApplicationTest, AWindowWithItsMenuBarLoadsNoPictureFormat) {
    platform::Form form;
    form.Window()->show();
    QApplication::processEvents();
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::string loaded;
    while (std::getline(maps, line)) {
        const std::size_t at = line.find('/');
        if (line.find("/imageformats/") != std::string::npos) loaded += line.substr(at) + "\n";
    }
    EXPECT_EQ(loaded, "");
}

}  // namespace
