// The repaint grid's rule: where the window's pixels are a fraction of the display's, a repaint
// grows out to the window's grid, counted from the window's corner and not the widget's, so
// that it starts and ends on whole display pixels.
#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>

#include "platform/desktop/RepaintGrid.h"

namespace {

TEST(RepaintGrid, ARepaintGrowsOutToTheWindowsGrid) {
    struct Case {
        const char* what;
        QRect asked;  // in the widget's coordinates
        QPoint at;    // the widget's corner in its window
        int grid;
        QRect grown;  // in the widget's coordinates
    };
    const Case cases[] = {
        {"a whole-number scale: as asked", {3, 5, 4, 4}, {7, 9}, 1, {3, 5, 4, 4}},
        {"already on the grid", {0, 0, 2, 2}, {0, 0}, 2, {0, 0, 2, 2}},
        {"one pixel", {1, 1, 1, 1}, {0, 0}, 2, {0, 0, 2, 2}},
        {"odd on every edge", {3, 5, 4, 4}, {0, 0}, 2, {2, 4, 6, 6}},
        {"a widget at an odd place: beyond its corner", {0, 0, 4, 4}, {1, 1}, 2, {-1, -1, 6, 6}},
        {"on the widget's grid, off the window's", {2, 2, 2, 2}, {1, 0}, 2, {1, 2, 4, 2}},
        {"below a menu bar of odd height", {0, 0, 10, 10}, {0, 23}, 2, {0, -1, 10, 12}},
        {"left of and above the window's corner", {-1, -3, 2, 2}, {0, 0}, 2, {-2, -4, 4, 4}},
        {"a grid of three", {4, 4, 1, 1}, {0, 0}, 3, {3, 3, 3, 3}},
        {"a grid of three, wide", {0, 0, 7, 1}, {0, 0}, 3, {0, 0, 9, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::GrownToGrid(c.asked, c.at, c.grid), c.grown) << c.what;
    }
}

}  // namespace
