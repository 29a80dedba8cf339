// The test programs' main: a QApplication on the offscreen platform, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/window/Application.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    // The application object gets one of the toolkit's own options too, as a player might
    // type it after the program's name: the program takes no command line, so it must change
    // nothing (ApplicationTest).
    std::vector<char*> args(argv, argv + argc);
    static char reverse[] = "-reverse";
    args.push_back(reverse);
    args.push_back(nullptr);
    platform::Application app(static_cast<int>(args.size()) - 1, args.data());
    return RUN_ALL_TESTS();
}
