// The playfield's copy to a window at 2x: the whole field, as a New Game paints it, onto an
// image of the device's pixels, beside a plain widget copying a field already in the device's
// pixels (the least any program on the toolkit does for it), and beside the painter's own
// scaled copy of the field's pixels, which the game used before.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/controls/Controls.h"
#include "platform/window/Form.h"

namespace {

constexpr int kScale = 2;
constexpr int kWidth = 783, kHeight = 465;

QImage Screen() {
    QImage screen(kWidth * kScale, kHeight * kScale, QImage::Format_RGB32);
    screen.setDevicePixelRatio(kScale);
    screen.fill(0);
    return screen;
}

void Render(benchmark::State& state, QWidget* widget) {
    QImage screen = Screen();
    QPainter p(&screen);
    for (auto _ : state) {
        widget->render(&p, QPoint(), QRegion(widget->rect()), QWidget::DrawChildren);
        benchmark::DoNotOptimize(screen.constBits());
    }
}

// The game's picture box, its image a landscape of a few colours.
void BM_FieldAt2x(benchmark::State& state) {
    platform::Form form;
    platform::PictureBox field{
        form, form, "field", {0, 0, kWidth * 15, kHeight * 15}, platform::PictureBoxStyle{}};
    field.Cls();
    field.FilledBox(0, 300, kWidth - 1, kHeight - 1, platform::RGB(0, 128, 0));
    Render(state, field.HostWidget());
}
BENCHMARK(BM_FieldAt2x)->Unit(benchmark::kMicrosecond);

// A widget that paints its image in 64-row bands of the device.
class BandWidget : public QWidget {
public:
    BandWidget(QImage image, QSize size) : image_(std::move(image)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const qreal ratio = image_.devicePixelRatio();
        const int rows = std::max(1, static_cast<int>(64 / ratio));
        for (int top = 0; top < height(); top += rows) {
            const int n = std::min(rows, height() - top);
            p.drawImage(QPointF(0, top), image_, QRectF(0, top * ratio, image_.width(), n * ratio));
        }
    }

private:
    QImage image_;
};

void BM_FieldAt2xPlainCopy(benchmark::State& state) {
    QImage image(kWidth * kScale, kHeight * kScale, QImage::Format_RGB32);
    image.setDevicePixelRatio(kScale);
    image.fill(qRgb(0, 255, 255));
    BandWidget widget(image, QSize(kWidth, kHeight));
    Render(state, &widget);
}
BENCHMARK(BM_FieldAt2xPlainCopy)->Unit(benchmark::kMicrosecond);

void BM_FieldAt2xScaledCopy(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(qRgb(0, 255, 255));
    BandWidget widget(image, QSize(kWidth, kHeight));
    Render(state, &widget);
}
BENCHMARK(BM_FieldAt2xScaledCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
