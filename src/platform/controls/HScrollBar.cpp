#include "platform/controls/HScrollBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <utility>

#include "platform/desktop/RepaintGrid.h"

namespace platform {

namespace {

// The keys of the desktop's standard horizontal bar. Qt's scroll bars invert their controls
// so that Up and Page Up scroll a page back, which also turns Left and Right around on a
// horizontal bar; the keys are therefore mapped here one by one.
//
// A bar that has the keyboard shows it the desktop's way: its thumb blinks, drawn inverted every
// other half of the text cursor's blink. Nothing of it exists while the bar lacks the focus: the
// timer runs only between focus in and focus out, and an unfocused bar paints as the toolkit
// paints it.
class BarWidget : public QScrollBar {
public:
    explicit BarWidget(QWidget* parent) : QScrollBar(Qt::Horizontal, parent), blink_(this) {
        blink_.setObjectName("focusBlink");
        QObject::connect(&blink_, &QTimer::timeout, this, [this] { Mark(!marked_); });
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        QScrollBar::focusInEvent(e);
        StartBlinking();
    }

    void focusOutEvent(QFocusEvent* e) override {
        QScrollBar::focusOutEvent(e);
        blink_.stop();
        Mark(false);
    }

    // A thumb the keys have just moved is shown marked, so that it never seems to vanish as it
    // goes.
    void sliderChange(SliderChange change) override {
        QScrollBar::sliderChange(change);
        if (change == SliderValueChange && blink_.isActive()) StartBlinking();
    }

    void paintEvent(QPaintEvent* e) override {
        QScrollBar::paintEvent(e);
        if (!marked_) return;
        QPainter p(this);
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.fillRect(Thumb(), Qt::white);
    }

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

private:
    QRect Thumb() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                       this);
    }

    void StartBlinking() {
        // A desktop that turns the cursor's blink off gets a thumb that stays marked.
        const int flash = QApplication::cursorFlashTime();
        Mark(true);
        if (flash > 0) blink_.start(flash / 2);
    }

    void Mark(bool marked) {
        if (marked == marked_) return;
        marked_ = marked;
        UpdateOnRepaintGrid(this, Thumb());
    }

    QTimer blink_;
    bool marked_ = false;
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
