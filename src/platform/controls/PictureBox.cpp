#include "platform/controls/PictureBox.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <vector>

#include "platform/controls/VirtualKeys.h"
#include "platform/desktop/RepaintGrid.h"
#include "platform/surface/SurfaceImpl.h"

namespace platform {

namespace {

std::int16_t ShiftState(Qt::KeyboardModifiers m) {
    std::int16_t s = 0;
    if (m & Qt::ShiftModifier) s |= 1;
    if (m & Qt::ControlModifier) s |= 2;
    if (m & Qt::AltModifier) s |= 4;
    return s;
}

constexpr int kBoxBorder = 2;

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

    void Changed(const QRect& change) {
        if (change.isEmpty()) return;
        const QRect grown = GrownToRepaintGrid(this, change);
        const QRect r = grown & rect();
        for (const QRect& p : pending) {
            if (p.contains(r)) return;
        }
        pending.push_back(r);
        UpdateOnRepaintGrid(this, change);
    }
    QRegion Pending() const {
        QRegion region;
        for (const QRect& p : pending) region += p;
        return region;
    }

    int Border() const { return border_ ? kBoxBorder : 0; }

protected:
    // The box shows no sign of the focus, so a change of focus repaints nothing (the toolkit
    // would repaint the whole box, between display pixels where the scale is a fraction).
    void focusInEvent(QFocusEvent*) override {}
    void focusOutEvent(QFocusEvent*) override {}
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

}  // namespace

struct PictureBox::Impl {
    BoxWidget* widget = nullptr;
    QCursor icon;
    bool hasIcon = false;
};

PictureBox::PictureBox(ControlHost& host, Surface& container, std::string name, TwipsRect place,
                       const PictureBoxStyle& style)
    : Control(host, container, std::move(name), place),
      box_(std::make_unique<Impl>()),
      border_(style.border) {
    SetForeColor(style.foreColor);
    SetFont(style.font);
    box_->widget = new BoxWidget(this, ParentWidget(), style.border);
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
    if (Widget() && !box_->widget->pending.empty()) {
        RepaintOnRepaintGrid(Widget(), box_->widget->Pending());
    }
}

void PictureBox::SetMouseIcon(const MonoCursor& c) {
    // Built as a picture with an alpha channel rather than as a pair of bitmaps: both windowing
    // systems take such a cursor as it is, while a bitmap cursor that paints nothing becomes an
    // empty buffer on Wayland, which the toolkit fails to map and complains about.
    QImage image(c.width, c.height, QImage::Format_ARGB32);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const size_t i = static_cast<size_t>(y) * c.width + x;
            const bool andBit = c.andMask[i], xorBit = c.xorMask[i];
            QRgb pixel = qRgba(0, 0, 0, 0);  // AND 1, XOR 0: the screen shows through
            if (!andBit) {
                pixel = xorBit ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            } else if (xorBit) {
                pixel = qRgb(0, 0, 0);  // inverting has no counterpart here; show it black
            }
            image.setPixel(x, y, pixel);
        }
    }
    box_->icon = QCursor(QPixmap::fromImage(image), c.hotX, c.hotY);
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

}  // namespace platform
