// A picture box's custom mouse icon, given in the classic AND/XOR mask form, read back from the
// cursor its widget carries: what the pointer puts on the screen.
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>

#include "platform/controls/Controls.h"
#include "platform/window/Form.h"
#include "support/PointerImage.h"

using namespace platform;
using testing_support::PointerImage;

namespace {

// Builds the masks from one letter a pixel: '.' screen shows through (AND 1, XOR 0), 'B' black
// (AND 0, XOR 0), 'W' white (AND 0, XOR 1).
MonoCursor Masks(int size, const std::function<char(int, int)>& letter) {
    MonoCursor c;
    c.width = c.height = size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const char l = letter(x, y);
            c.andMask.push_back(l == '.');
            c.xorMask.push_back(l == 'W');
        }
    }
    return c;
}

std::string Expected(int size, const std::function<char(int, int)>& letter) {
    std::string s;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) s += letter(x, y);
        s += '\n';
    }
    return s;
}

TEST(CursorTest, TheWidgetsPointerPaintsWhatTheMasksSay) {
    struct Case {
        const char* name;
        std::function<char(int, int)> letter;
    };
    const Case cases[] = {
        {"all screen", [](int, int) { return '.'; }},
        {"all black", [](int, int) { return 'B'; }},
        {"all white", [](int, int) { return 'W'; }},
        // Rows and columns differ, so that a pattern read transposed or mirrored shows.
        {"black arrow, white edge, screen around",
         [](int x, int y) { return x > y              ? '.'
                                   : x == y || x == 0 ? 'W'
                                                      : 'B'; }},
        {"stripes", [](int x, int y) { return "..BW"[(x + 2 * y) % 4]; }},
    };
    Form form;
    PictureBox box(form, form, "box", {0, 0, 1500, 1500}, PictureBoxStyle{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.SetMousePointer(1);
        box.SetMouseIcon(Masks(32, c.letter));
        box.SetMousePointer(99);
        const QCursor cursor = box.Widget()->cursor();
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(PointerImage(cursor), Expected(32, c.letter));
    }
}

TEST(CursorTest, PointerOneIsTheArrowAndTheIconComesBackAtNinetyNine) {
    Form form;
    PictureBox box(form, form, "box", {0, 0, 1500, 1500}, PictureBoxStyle{});
    MonoCursor c = Masks(32, [](int, int) { return '.'; });
    c.hotX = 3;
    c.hotY = 5;
    box.SetMouseIcon(c);
    box.SetMousePointer(99);
    EXPECT_EQ(box.Widget()->cursor().hotSpot(), QPoint(3, 5));
    box.SetMousePointer(1);
    EXPECT_EQ(box.Widget()->cursor().shape(), Qt::ArrowCursor);
    box.SetMousePointer(99);
    EXPECT_EQ(box.Widget()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(PointerImage(box.Widget()->cursor()), Expected(32, [](int, int) { return '.'; }));
}

}  // namespace
