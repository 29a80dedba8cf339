#pragma once
// What every control of the window has: a name, a free-text tag, a container, visibility and a
// place. The place is kept in twips and read or written in the container's current scale.
#include <string>

#include "platform/surface/Surface.h"

class QWidget;

namespace platform {

class Control;

// The window the controls stand in, as they see it: it lists them, in creation order, while they
// live, and gives the widget of its client area, in which a control with no container widget
// makes its own. The window implements it; the controls know no more of it.
class ControlHost {
public:
    virtual void Register(Control* c) = 0;
    virtual void Unregister(Control* c) = 0;
    virtual QWidget* ClientWidget() const = 0;

protected:
    ~ControlHost() = default;
};

struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

class Control {
public:
    // Registers the control in the window's Controls list, in creation order.
    Control(ControlHost& host, Surface& container, std::string name, TwipsRect place);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    Surface& Container() const { return container_; }

    bool Visible() const { return visible_; }
    void SetVisible(bool v);

    // In the container's current scale.
    double Left() const { return container_.FromPixels(place_.left / kTwipsPerPixel); }
    double Top() const { return container_.FromPixels(place_.top / kTwipsPerPixel); }
    double Width() const { return container_.FromPixels(place_.width / kTwipsPerPixel); }
    double Height() const { return container_.FromPixels(place_.height / kTwipsPerPixel); }
    void Move(double left, double top);
    void Move(double left, double top, double width, double height);

    const TwipsRect& PlaceTwips() const { return place_; }
    // The place in whole pixels of the container, the way it is shown.
    PixelRect PixelPlace() const;

    // The toolkit widget behind the control, if it has one (platform code only).
    QWidget* Widget() const { return widget_; }

protected:
    // The widget this control's own widget is made in: its container's, or the window's
    // client area for a container without a widget.
    QWidget* ParentWidget() const;
    void AttachWidget(QWidget* w);
    void SetPlaceTwips(TwipsRect r);
    virtual void PlaceChanged();

private:
    ControlHost& host_;
    Surface& container_;
    std::string name_;
    std::string tag_;
    TwipsRect place_;
    bool visible_ = true;
    QWidget* widget_ = nullptr;
};

}  // namespace platform
