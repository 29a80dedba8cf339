#include "platform/Controls.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cmath>

#include "platform/surface/SurfaceImpl.h"

namespace platform {

Colour ButtonFaceColour() {
    return FromQRgb(QApplication::palette().color(QPalette::Button).rgb());
}
Colour WindowColour() {
    return FromQRgb(QApplication::palette().color(QPalette::Base).rgb());
}
Colour WindowTextColour() {
    return FromQRgb(QApplication::palette().color(QPalette::Text).rgb());
}

std::int16_t VirtualKeyCode(int key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<std::int16_t>(65 + key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<std::int16_t>(48 + key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return static_cast<std::int16_t>(112 + key - Qt::Key_F1);
    }
    switch (key) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Shift:
            return 16;
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Alt:
            return 18;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return 35;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        default:
            return 0;
    }
}

namespace {

QWidget* ParentWidget(Form& form, Surface& container) {
    QWidget* host = container.HostWidget();
    return host ? host : form.ClientWidget();
}

std::int16_t ShiftState(Qt::KeyboardModifiers m) {
    std::int16_t s = 0;
    if (m & Qt::ShiftModifier) s |= 1;
    if (m & Qt::ControlModifier) s |= 2;
    if (m & Qt::AltModifier) s |= 4;
    return s;
}

constexpr int kBoxBorder = 2;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Picture box

class BoxWidget : public QWidget {
public:
    BoxWidget(PictureBox* owner, QWidget* parent, bool border)
        : QWidget(parent), owner_(owner), border_(border) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    Surface::Impl* surface = nullptr;  // the box's own pixels
    // Changed since the last paint, in widget coordinates: a step redraws the same few places
    // (the shell, each tank), so a change inside one of them asks for no repaint of its own.
    std::vector<QRect> pending;

    void Changed(const QRect& r) {
        for (const QRect& p : pending) {
            if (p.contains(r)) return;
        }
        pending.push_back(r);
        update(r);
    }
    QRegion Pending() const {
        QRegion region;
        for (const QRect& p : pending) region += p;
        return region;
    }

    int Border() const { return border_ ? kBoxBorder : 0; }

protected:
    // Only what the paint asks for is copied: a flight step changes a few small rectangles of
    // the field, and those are all that reach the screen.
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        const int b = Border();
        const QRegion region = e->region();
        if (border_ && !rect().adjusted(b, b, -b, -b).contains(region.boundingRect())) {
            // The fixed single border: a two-pixel sunken edge.
            const int w = width(), h = height();
            p.fillRect(rect(), QColor(255, 255, 255));
            p.fillRect(0, 0, w, 1, QColor(128, 128, 128));
            p.fillRect(0, 0, 1, h, QColor(128, 128, 128));
            p.fillRect(1, 1, w - 2, 1, QColor(64, 64, 64));
            p.fillRect(1, 1, 1, h - 2, QColor(64, 64, 64));
            p.fillRect(1, h - 2, w - 2, 1, QColor(223, 223, 223));
            p.fillRect(w - 2, 1, 1, h - 2, QColor(223, 223, 223));
        }
        if (surface) {
            const QRect shown(QPoint(b, b), surface->Size());
            for (const QRect& r : region) {
                const QRect part = r & shown;
                if (part.isEmpty()) continue;
                surface->PaintOnto(p, part.topLeft(), part.translated(-b, -b));
            }
        }
        pending.clear();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (owner_ && owner_->OnKeyDown) {
            owner_->OnKeyDown(VirtualKeyCode(e->key()), ShiftState(e->modifiers()));
        }
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        // X11 sends a held key's auto-repeat as release/press pairs; only the real release
        // ends a hold.
        if (e->isAutoRepeat()) return;
        if (owner_ && owner_->OnKeyUp) {
            owner_->OnKeyUp(VirtualKeyCode(e->key()), ShiftState(e->modifiers()));
        }
    }

private:
    PictureBox* owner_;
    bool border_;
};

struct PictureBox::Impl {
    BoxWidget* widget = nullptr;
    QCursor icon;
    bool hasIcon = false;
};

PictureBox::PictureBox(Form& form, Surface& container, std::string name, TwipsRect place,
                       const PictureBoxStyle& style)
    : Control(form, container, std::move(name), place),
      box_(std::make_unique<Impl>()),
      border_(style.border) {
    SetForeColor(style.foreColor);
    SetFont(style.font);
    box_->widget = new BoxWidget(this, ParentWidget(form, container), style.border);
    box_->widget->surface = &impl();
    box_->widget->setFocusPolicy(style.focusable ? Qt::StrongFocus : Qt::NoFocus);
    AttachWidget(box_->widget);
    SetBackColor(style.backColor);
}

PictureBox::~PictureBox() = default;

void PictureBox::PlaceChanged() {
    Control::PlaceChanged();
    const PixelRect p = PixelPlace();
    const int b = border_ ? 2 * kBoxBorder : 0;
    ResizeImage(p.right - p.left + 1 - b, p.bottom - p.top + 1 - b);
}

void PictureBox::ImageChanged(const PixelRect& changed) {
    if (!Widget()) return;
    const int b = box_->widget->Border();
    const QRect r(changed.left + b, changed.top + b, changed.right - changed.left + 1,
                  changed.bottom - changed.top + 1);
    box_->widget->Changed(r);
}

void PictureBox::RefreshNow() {
    // What has changed since the last paint goes to the screen now.
    if (Widget() && !box_->widget->pending.empty()) Widget()->repaint(box_->widget->Pending());
}

void PictureBox::SetMouseIcon(const MonoCursor& c) {
    // Qt's bitmap cursor says it the other way round from the classic masks: a set mask bit
    // paints (a set bitmap bit black, a clear one white), a clear mask bit shows the screen.
    // Which bit a mono image becomes is decided by its colours, black being the set bit, so
    // the colour table is given here rather than left to the image's default, which puts
    // black at index 0 and turns an empty mask into a solid black square.
    const QList<QRgb> clearThenSet{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    QImage bits(c.width, c.height, QImage::Format_Mono);
    QImage mask(c.width, c.height, QImage::Format_Mono);
    bits.setColorTable(clearThenSet);
    mask.setColorTable(clearThenSet);
    bits.fill(0);
    mask.fill(0);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const size_t i = static_cast<size_t>(y) * c.width + x;
            const bool andBit = c.andMask[i], xorBit = c.xorMask[i];
            if (!andBit) {
                mask.setPixel(x, y, 1);
                bits.setPixel(x, y, xorBit ? 0 : 1);  // XOR 1 is white, 0 black
            } else if (xorBit) {
                mask.setPixel(x, y, 1);  // inverting has no counterpart here; show it black
                bits.setPixel(x, y, 1);
            }
        }
    }
    box_->icon = QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), c.hotX, c.hotY);
    box_->hasIcon = true;
    if (pointer_ == 99) SetMousePointer(99);
}

void PictureBox::SetMousePointer(std::int16_t pointer) {
    pointer_ = pointer;
    QWidget* w = Widget();
    if (!w) return;
    if (pointer == 99 && box_->hasIcon) {
        w->setCursor(box_->icon);
    } else if (pointer == 1) {
        w->setCursor(Qt::ArrowCursor);
    } else {
        w->unsetCursor();
    }
}

void PictureBox::SetPicture(const Picture& picture) {
    const TwipsRect p = PlaceTwips();
    SetPlaceTwips(
        TwipsRect{p.left, p.top, picture.width * kTwipsPerPixel, picture.height * kTwipsPerPixel});
    LoadPicture(picture);
}

void PictureBox::SetFocus() {
    if (Widget()) Widget()->setFocus(Qt::OtherFocusReason);
}

bool PictureBox::HasFocus() const {
    return Widget() && Widget()->hasFocus();
}

QWidget* PictureBox::HostWidget() const {
    return box_->widget;
}

// ---------------------------------------------------------------------------------------------
// Label

class LabelWidget : public QWidget {
public:
    LabelWidget(QWidget* parent, const LabelStyle& s)
        : QWidget(parent), style(s), font(ToQFont(s.font)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    LabelStyle style;
    QFont font;
    QString text;
    QColor colour;

    QSize TextSize() const {
        QFontMetrics fm(font);
        const int b = style.border ? 1 : 0;
        return QSize(fm.horizontalAdvance(text) + 2 * b, fm.height() + 2 * b);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!style.transparent) p.fillRect(rect(), QColor(ToQRgb(ButtonFaceColour())));
        QRect inner = rect();
        if (style.border) {
            p.setPen(QPen(Qt::black, 0));
            p.drawRect(inner.adjusted(0, 0, -1, -1));
            inner.adjust(1, 1, -1, -1);
        }
        int flags = Qt::AlignTop;
        flags |= style.alignment == Align::Center  ? Qt::AlignHCenter
                 : style.alignment == Align::Right ? Qt::AlignRight
                                                   : Qt::AlignLeft;
        if (style.wordWrap) flags |= Qt::TextWordWrap;
        p.setFont(font);
        p.setPen(colour);
        p.drawText(inner, flags, text);
    }
};

Label::Label(Form& form, Surface& container, std::string name, TwipsRect place,
             const LabelStyle& style)
    : Control(form, container, std::move(name), place),
      caption_(style.caption),
      foreColor_(style.foreColor),
      autoSize_(style.autoSize) {
    auto* w = new LabelWidget(ParentWidget(form, container), style);
    w->text = QString::fromStdString(caption_);
    w->colour = QColor(ToQRgb(foreColor_));
    AttachWidget(w);
    FitToText();
}

Label::~Label() = default;

void Label::SetCaption(const std::string& text) {
    caption_ = text;
    if (auto* w = static_cast<LabelWidget*>(Widget())) {
        w->text = QString::fromStdString(text);
        w->update();
    }
    FitToText();
}

void Label::SetForeColor(Colour c) {
    foreColor_ = c;
    if (auto* w = static_cast<LabelWidget*>(Widget())) {
        w->colour = QColor(ToQRgb(c));
        w->update();
    }
}

void Label::FitToText() {
    if (!autoSize_ || !Widget()) return;
    const QSize s = static_cast<LabelWidget*>(Widget())->TextSize();
    const TwipsRect p = PlaceTwips();
    SetPlaceTwips(
        TwipsRect{p.left, p.top, s.width() * kTwipsPerPixel, s.height() * kTwipsPerPixel});
}

// ---------------------------------------------------------------------------------------------
// Command button

CommandButton::CommandButton(Form& form, Surface& container, std::string name, TwipsRect place,
                             const std::string& caption, const Font& font)
    : Control(form, container, std::move(name), place), caption_(caption) {
    auto* b = new QPushButton(QString::fromStdString(caption), ParentWidget(form, container));
    b->setFont(ToQFont(font));
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, [this] {
        if (OnClick) OnClick();
    });
    AttachWidget(b);
}

CommandButton::~CommandButton() = default;

void CommandButton::SetCaption(const std::string& text) {
    caption_ = text;
    if (auto* b = static_cast<QPushButton*>(Widget())) b->setText(QString::fromStdString(text));
}

void CommandButton::Click() {
    if (auto* b = static_cast<QPushButton*>(Widget())) {
        b->click();
    } else if (OnClick) {
        OnClick();
    }
}

// ---------------------------------------------------------------------------------------------
// Horizontal scroll bar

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

HScrollBar::HScrollBar(Form& form, Surface& container, std::string name, TwipsRect place,
                       ScrollRange range, int value)
    : Control(form, container, std::move(name), place), range_(range) {
    auto* bar = new BarWidget(ParentWidget(form, container));
    {
        // Setting up the bar is not a change of its value.
        const QSignalBlocker quiet(bar);
        bar->setRange(range.min, range.max);
        bar->setSingleStep(range.smallChange);
        bar->setPageStep(range.largeChange);
        bar->setValue(value);
    }
    bar->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(bar, &QScrollBar::valueChanged, [this](int) {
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

// ---------------------------------------------------------------------------------------------
// Image

Image::Image(Form& form, Surface& container, std::string name, TwipsRect place)
    : Control(form, container, std::move(name), place) {}

// ---------------------------------------------------------------------------------------------
// Timer

struct Timer::Impl {
    QTimer timer;
    std::chrono::steady_clock::time_point due;
};

Timer::Timer(Form& form, Surface& container, std::string name, int intervalMs, bool enabled)
    : Control(form, container, std::move(name), TwipsRect{}),
      t_(std::make_unique<Impl>()),
      intervalMs_(intervalMs) {
    t_->timer.setSingleShot(true);
    t_->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&t_->timer, &QTimer::timeout, [this] { Fire(); });
    SetEnabled(enabled);
}

Timer::~Timer() = default;

double Timer::PeriodMs() const {
    return std::max(static_cast<double>(intervalMs_), kTimerResolutionMs);
}

void Timer::SetInterval(int ms) {
    intervalMs_ = ms;
    if (enabled_) {
        t_->due = std::chrono::steady_clock::now();
        Schedule();
    }
}

void Timer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on && intervalMs_ > 0) {
        t_->due = std::chrono::steady_clock::now();
        Schedule();
    } else {
        t_->timer.stop();
    }
}

// Ticks fall due on a fixed grid of periods, so that the rate stays exact although the toolkit
// timer counts whole milliseconds. After a stall the grid moves on instead of firing a burst.
void Timer::Schedule() {
    using namespace std::chrono;
    const auto period =
        duration_cast<steady_clock::duration>(duration<double, std::milli>(PeriodMs()));
    const auto now = steady_clock::now();
    t_->due += period;
    if (t_->due < now) t_->due = now + period;
    const double waitMs = duration<double, std::milli>(t_->due - now).count();
    t_->timer.start(static_cast<int>(std::ceil(waitMs)));
}

void Timer::Fire() {
    if (!enabled_) return;
    if (inTick_) {
        // A handler is still running and pumping events: this tick is skipped, not nested.
        Schedule();
        return;
    }
    Schedule();
    inTick_ = true;
    if (OnTimer) OnTimer();
    inTick_ = false;
}

}  // namespace platform
