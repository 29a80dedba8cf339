// The window's measures: the window surface gives its pixels back once the window has been still
// for a second, and makes them anew, the same, at the next paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include "platform/controls/Controls.h"
#include "platform/window/Form.h"

using namespace platform;

namespace {

TEST(FormStillness, TheWindowSurfaceIsGivenBackAfterAStillSecond) {
    Form form;
    // The laid-out area reaches to the label's far corner, (199, 64), and four pixels beyond.
    Label label(form, form, "label", {600, 600, 2400, 375}, LabelStyle{});
    form.OnPaint = [&] { form.Line(0, 0, 30, 30, RGB(255, 0, 0)); };
    form.Window()->resize(300, 200);
    form.Window()->show();
    QApplication::processEvents();
    QTimer* still = form.ClientWidget()->findChild<QTimer*>("stillness");
    ASSERT_NE(still, nullptr);

    form.ClientWidget()->repaint();
    EXPECT_EQ(form.ImageWidth(), 204);
    EXPECT_EQ(form.ImageHeight(), 69);
    const Picture painted = form.Grab();
    // Painted often, the window keeps its pixels: each paint starts the second again.
    EXPECT_TRUE(still->isActive());
    EXPECT_TRUE(still->isSingleShot());
    EXPECT_EQ(still->interval(), 1000);

    // The still second, without waiting for it.
    QMetaObject::invokeMethod(still, "timeout");
    EXPECT_EQ(form.ImageWidth(), 1);
    EXPECT_EQ(form.ImageHeight(), 1);

    // The next paint makes the pixels anew, and the window looks as it did.
    form.ClientWidget()->repaint();
    EXPECT_EQ(form.ImageWidth(), 204);
    EXPECT_TRUE(still->isActive());
    const Picture again = form.Grab();
    EXPECT_EQ(again.width, painted.width);
    EXPECT_EQ(again.height, painted.height);
    EXPECT_TRUE(again.pixels == painted.pixels);
}

}  // namespace
