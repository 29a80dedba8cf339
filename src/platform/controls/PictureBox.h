#pragma once
// A picture box: a surface of its own on the window, with an optional sunken border, the focus,
// the keys pressed while it has it, and the mouse pointer shown over it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Picture.h"
#include "platform/controls/Control.h"
#include "platform/surface/Surface.h"

namespace platform {

struct PictureBoxStyle {
    Colour backColor = RGB(0, 0, 0);
    Colour foreColor = RGB(0, 0, 0);
    bool border = false;  // the toolkit's fixed single border (a 2-pixel sunken edge)
    bool focusable = true;
    Font font = Font::Default();
};

class PictureBox : public Control, public Surface {
public:
    PictureBox(ControlHost& host, Surface& container, std::string name, TwipsRect place,
               const PictureBoxStyle& style);
    ~PictureBox() override;

    // Key events while the box has the focus: KeyDown for every press and auto-repeat,
    // KeyUp only for the real release. Codes are virtual-key codes (37 left ... 40 down).
    std::function<void(std::int16_t keyCode, std::int16_t shift)> OnKeyDown;
    std::function<void(std::int16_t keyCode, std::int16_t shift)> OnKeyUp;

    // 99: the custom mouse icon; 1: the arrow; 0: the default.
    void SetMousePointer(std::int16_t pointer);
    std::int16_t MousePointer() const { return pointer_; }
    void SetMouseIcon(const MonoCursor& cursor);

    // Loads a picture; the box sizes itself to it.
    void SetPicture(const Picture& picture);

    void SetFocus();
    bool HasFocus() const;

    // Controls placed in the box are children of its widget, so they show in front of it.
    QWidget* HostWidget() const override;

protected:
    void ImageChanged(const PixelRect& changed) override;
    void RefreshNow() override;
    void PlaceChanged() override;

private:
    struct Impl;
    std::unique_ptr<Impl> box_;
    std::int16_t pointer_ = 0;
    bool border_ = false;
};

}  // namespace platform
