#pragma once
// The controls the window is built of: picture boxes, labels, the command button, horizontal
// scroll bars, empty image controls that only carry a place and a tag, and the timer.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Control.h"
#include "platform/Form.h"
#include "platform/Picture.h"
#include "platform/surface/Surface.h"

namespace platform {

enum class Align : std::int16_t { Left = 0, Right = 1, Center = 2 };

// System colours of the desktop.
Colour ButtonFaceColour();
Colour WindowColour();
Colour WindowTextColour();

struct PictureBoxStyle {
    Colour backColor = RGB(0, 0, 0);
    Colour foreColor = RGB(0, 0, 0);
    bool border = false;  // the toolkit's fixed single border (a 2-pixel sunken edge)
    bool focusable = true;
    Font font = Font::Default();
};

class PictureBox : public Control, public Surface {
public:
    PictureBox(Form& form, Surface& container, std::string name, TwipsRect place,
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
    Label(Form& form, Surface& container, std::string name, TwipsRect place,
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

class CommandButton : public Control {
public:
    CommandButton(Form& form, Surface& container, std::string name, TwipsRect place,
                  const std::string& caption, const Font& font);
    ~CommandButton() override;

    std::function<void()> OnClick;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& text);
    // Clicks the button as the mouse would.
    void Click();

private:
    std::string caption_;
};

struct ScrollRange {
    int min = 0;
    int max = 32767;
    int smallChange = 1;
    int largeChange = 1;
};

class HScrollBar : public Control {
public:
    HScrollBar(Form& form, Surface& container, std::string name, TwipsRect place, ScrollRange range,
               int value);
    ~HScrollBar() override;

    // Raised before a changing assignment returns, and for every change the mouse or the
    // keyboard makes; never for an assignment of the value the bar already has.
    std::function<void()> OnChange;

    std::int16_t Value() const;
    // Fails (returns false, nothing changes, nothing is raised) for a value outside Min..Max.
    bool SetValue(int value);
    int Min() const { return range_.min; }
    int Max() const { return range_.max; }
    int SmallChange() const { return range_.smallChange; }
    int LargeChange() const { return range_.largeChange; }

private:
    ScrollRange range_;
};

// An image control without a picture: a place and a tag, drawn by nobody.
class Image : public Control {
public:
    Image(Form& form, Surface& container, std::string name, TwipsRect place);
};

// The platform's timer ticks at most 64 times a second, whatever shorter interval is asked.
constexpr double kTimerResolutionMs = 1000.0 / 64.0;

class Timer : public Control {
public:
    Timer(Form& form, Surface& container, std::string name, int intervalMs, bool enabled);
    ~Timer() override;

    std::function<void()> OnTimer;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    int Interval() const { return intervalMs_; }
    void SetInterval(int ms);
    // The period the timer really ticks at.
    double PeriodMs() const;
    // True while a tick's handler runs; a tick that falls due then is skipped, not nested.
    bool InTick() const { return inTick_; }
    // Runs one tick now, exactly as when one falls due (tests drive flights step by step).
    void TickNow() { Fire(); }

private:
    void Schedule();
    void Fire();
    struct Impl;
    std::unique_ptr<Impl> t_;
    int intervalMs_;
    bool enabled_ = false;
    bool inTick_ = false;
};

// Maps a toolkit key to its virtual-key code; 0 for a key without one.
std::int16_t VirtualKeyCode(int qtKey);

}  // namespace platform
