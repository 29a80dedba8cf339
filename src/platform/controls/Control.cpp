/*
 * Keeps a control's place in twips and its visibility, and carries both over to a toolkit widget
 * when there is one. A derived control makes its widget inside ParentWidget() and hands it to
 * AttachWidget; from then on Move and SetVisible act on it. Without a widget the same calls just
 * update the stored state.
 */
#include "platform/controls/Control.h"

#include <QWidget>
#include <algorithm>

#include "platform/desktop/Display.h"
#include "platform/desktop/RepaintGrid.h"

namespace platform {

Control::Control(ControlHost& host, Surface& container, std::string name, TwipsRect place)
    : host_(host), container_(container), name_(std::move(name)), place_(place) {
    host_.Register(this);
}

Control::~Control() {
    host_.Unregister(this);
    delete widget_;  // clears widget_ through the destroyed connection below
}

void Control::SetVisible(bool v) {
    visible_ = v;
    if (!widget_) return;
    widget_->setVisible(v);
    // Off the grid, the toolkit's own repaint of the place would leave its edges cleared.
    QWidget* container = widget_->parentWidget();
    if (RepaintGridStep() > 1 && container) UpdateOnRepaintGrid(container, widget_->geometry());
}

void Control::Move(double left, double top) {
    Move(left, top, Width(), Height());
}

void Control::Move(double left, double top, double width, double height) {
    // From the container's scale to pixels, then to twips: 10 pixels are stored as 150.
    auto twips = [this](double v) { return container_.ToPixels(v) * kTwipsPerPixel; };
    SetPlaceTwips(TwipsRect{twips(left), twips(top), twips(width), twips(height)});
}

PixelRect Control::PixelPlace() const {
    const int l = RoundHalfEven(place_.left / kTwipsPerPixel);
    const int t = RoundHalfEven(place_.top / kTwipsPerPixel);
    const int w = RoundHalfEven(place_.width / kTwipsPerPixel);
    const int h = RoundHalfEven(place_.height / kTwipsPerPixel);
    // Right and bottom are inclusive: left 150 and width 300 twips give pixels 10 to 29.
    return PixelRect{l, t, l + w - 1, t + h - 1};
}

QWidget* Control::ParentWidget() const {
    QWidget* host = container_.HostWidget();
    return host ? host : host_.ClientWidget();
}

void Control::AttachWidget(QWidget* w) {
    widget_ = w;
    // A container's widget takes its children's widgets with it; forget ours when that happens.
    QObject::connect(w, &QObject::destroyed, [this] { widget_ = nullptr; });
    // Place and visibility set before the widget existed take effect here.
    PlaceChanged();
    widget_->setVisible(visible_);
}

void Control::SetPlaceTwips(TwipsRect r) {
    place_ = r;
    PlaceChanged();
}

void Control::PlaceChanged() {
    if (!widget_) return;
    const PixelRect p = PixelPlace();
    // Adding 1 turns inclusive edges back into a size; a negative one becomes 0.
    widget_->setGeometry(p.left, p.top, std::max(p.right - p.left + 1, 0),
                         std::max(p.bottom - p.top + 1, 0));
}

}  // namespace platform
