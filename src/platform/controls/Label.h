#pragma once
// A label: a line or a wrapped block of text, opaque in the button-face colour or transparent,
// with an optional single-line border; it can size itself to its text.
#include <cstdint>
#include <string>

#include "platform/Colour.h"
#include "platform/controls/Control.h"
#include "platform/surface/Surface.h"

namespace platform {

enum class Align : std::int16_t { Left = 0, Right = 1, Center = 2 };

struct LabelStyle {
    std::string caption;
    Colour foreColor = RGB(0, 0, 0);
    Align alignment = Align::Left;
    bool wordWrap = false;
    bool border = false;       // single line
    bool transparent = false;  // else opaque in the button-face colour
    bool autoSize = false;     // sizes itself to its text, keeping its top-left corner
    Font font = Font::Default();
};

class Label : public Control {
public:
    Label(ControlHost& host, Surface& container, std::string name, TwipsRect place,
          const LabelStyle& style);
    ~Label() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    Colour ForeColor() const { return foreColor_; }
    void SetForeColor(Colour c);

private:
    void FitToText();
    std::string caption_;
    Colour foreColor_;
    bool autoSize_;
};

}  // namespace platform
