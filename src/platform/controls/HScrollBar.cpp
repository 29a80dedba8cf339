#include "platform/controls/HScrollBar.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <utility>

#include "platform/desktop/RepaintGrid.h"

namespace platform {

namespace {

// The keys of the desktop's standard horizontal bar. Qt's scroll bars invert their controls
// so that Up and Page Up scroll a page back, which also turns Left and Right around on a
// horizontal bar; the keys are therefore mapped here one by one.
class BarWidget : public QScrollBar {
public:
    explicit BarWidget(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        static const std::pair<int, SliderAction> kKeys[] = {
            {Qt::Key_Left, SliderSingleStepSub},  {Qt::Key_Up, SliderSingleStepSub},
            {Qt::Key_Right, SliderSingleStepAdd}, {Qt::Key_Down, SliderSingleStepAdd},
            {Qt::Key_PageUp, SliderPageStepSub},  {Qt::Key_PageDown, SliderPageStepAdd},
            {Qt::Key_Home, SliderToMinimum},      {Qt::Key_End, SliderToMaximum},
        };
        for (const auto& [key, action] : kKeys) {
            if (e->key() == key) {
                triggerAction(action);  // a change of value raises valueChanged, and so Change
                e->accept();
                return;
            }
        }
        QScrollBar::keyPressEvent(e);
    }
};

}  // namespace

HScrollBar::HScrollBar(ControlHost& host, Surface& container, std::string name, TwipsRect place,
                       ScrollRange range, int value)
    : Control(host, container, std::move(name), place), range_(range) {
    auto* bar = new BarWidget(ParentWidget());
    {
        // Setting up the bar is not a change of its value.
        const QSignalBlocker quiet(bar);
        bar->setRange(range.min, range.max);
        bar->setSingleStep(range.smallChange);
        bar->setPageStep(range.largeChange);
        bar->setValue(value);
    }
    bar->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(bar, &QScrollBar::valueChanged, [this, bar](int) {
        UpdateOnRepaintGrid(bar);  // the bar repaints itself, the grid adds its edges
        if (OnChange) OnChange();
    });
    AttachWidget(bar);
}

HScrollBar::~HScrollBar() = default;

std::int16_t HScrollBar::Value() const {
    auto* bar = static_cast<QScrollBar*>(Widget());
    return static_cast<std::int16_t>(bar ? bar->value() : range_.min);
}

bool HScrollBar::SetValue(int value) {
    // QScrollBar would clamp an out-of-range value and report a change; the bar refuses it
    // instead and keeps what it has.
    if (value < range_.min || value > range_.max) return false;
    auto* bar = static_cast<QScrollBar*>(Widget());
    if (!bar) return false;
    if (bar->value() != value) bar->setValue(value);  // raises OnChange before returning
    return true;
}

}  // namespace platform
