// The pointer over the playfield: gone while a shell flies, the arrow again once it is down.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "ShotFixture.h"
#include "support/PointerImage.h"

using namespace shot_testing;
using testing_support::PointerImage;

namespace {

class PointerTest : public ShotFixture {};

TEST_F(PointerTest, ThePlayfieldDrawsNoPointerWhileTheShellFliesAndTheArrowAfterwards) {
    BuildField(400, 100, 394, 600, 394);
    QWidget* field = form().pctField.Widget();
    // The expected image as text is 32 rows of 32 dots, each ended by a newline: 32 * 33 = 1056
    // characters.
    const std::string nothing = std::string(32, '.') + '\n';
    std::string invisible;
    for (int i = 0; i < 32; ++i) invisible += nothing;

    form().pctField.SetFocus();
    QTest::keyClick(field, Qt::Key_Space);
    ASSERT_EQ(Firing, True);
    // Checking before stepping covers the moment right after launch and skips the step that ends
    // the shot, when the arrow is due. If the shell never lands, the cap of 500 ends the loop and
    // the check on Firing below fails.
    for (int step = 0; Firing == True && step < 500; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(field->cursor().shape(), Qt::BitmapCursor);
        ASSERT_EQ(field->cursor().hotSpot(), QPoint(0, 0));
        ASSERT_EQ(PointerImage(field->cursor()), invisible);
        Step();
    }
    ASSERT_EQ(Firing, False);
    EXPECT_EQ(field->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
