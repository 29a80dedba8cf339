// On a screen of a whole scale (2x, 3x) a surface reaches the window as whole blocks: every
// pixel of the picture box's image is exactly a k x k square of the device's pixels, at the
// place the box's pixel has, and nothing beyond the part painted is touched.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include "platform/controls/Controls.h"
#include "platform/window/Form.h"

using namespace platform;

namespace {

constexpr QRgb kUntouched = 0xFF123456u;

// A picture whose neighbouring pixels all differ, so that a block one pixel off shows.
Picture Pattern(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.pixels.push_back(RGB(x * 7, y * 13, (x + y) * 5));
    return p;
}

QRgb ToRgb(Colour c) {
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

struct Case {
    int scale;
    QRect painted;  // in the box's pixels
};

class WholeBlocksTest : public ::testing::TestWithParam<Case> {};

TEST_P(WholeBlocksTest, EveryPixelIsOneBlockAtItsPlace) {
    const auto [k, painted] = GetParam();
    Form form;
    PictureBox field{form, form, "field", {0, 0, 783 * 15, 465 * 15}, PictureBoxStyle{}};
    const Picture picture = Pattern(783, 465);
    field.SetPicture(picture);
    QWidget* box = field.HostWidget();
    ASSERT_EQ(box->size(), QSize(783, 465));

    QImage screen(783 * k, 465 * k, QImage::Format_RGB32);
    screen.setDevicePixelRatio(k);
    screen.fill(kUntouched);
    {
        QPainter p(&screen);
        // The part lands where it lies in the box, as the window paints it.
        box->render(&p, painted.topLeft(), QRegion(painted), QWidget::DrawChildren);
    }
    int wrong = 0, outside = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < screen.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x) {
            const bool in = painted.contains(x / k, y / k);
            const QRgb want = in ? ToRgb(picture.At(x / k, y / k)) : kUntouched;
            if (row[x] == want) continue;
            ++(in ? wrong : outside);
            if (first.x() < 0) first = QPoint(x, y);
        }
    }
    EXPECT_EQ(wrong, 0) << "device pixels off their block, the first at " << first.x() << ","
                        << first.y();
    EXPECT_EQ(outside, 0) << "device pixels painted beyond the part asked for";
}

INSTANTIATE_TEST_SUITE_P(
    , WholeBlocksTest,
    ::testing::Values(Case{1, QRect(0, 0, 783, 465)}, Case{2, QRect(0, 0, 783, 465)},
                      Case{3, QRect(0, 0, 783, 465)},
                      // A shell's and a tank's parts: odd places, rows across a band's edge.
                      Case{2, QRect(5, 7, 8, 8)}, Case{2, QRect(101, 25, 40, 30)},
                      Case{3, QRect(777, 459, 6, 6)}),
    [](const ::testing::TestParamInfo<Case>& info) {
        const Case& c = info.param;
        return "Scale" + std::to_string(c.scale) + "At" + std::to_string(c.painted.x()) + "x" +
               std::to_string(c.painted.y()) + "Size" + std::to_string(c.painted.width()) + "x" +
               std::to_string(c.painted.height());
    });

}  // namespace
