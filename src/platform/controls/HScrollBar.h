#pragma once
// The horizontal scroll bar: a whole-number value within a range, moved by the mouse, the keys
// or an assignment, and its change event.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls/Control.h"

namespace platform {

struct ScrollRange {
    int min = 0;
    int max = 32767;
    int smallChange = 1;
    int largeChange = 1;
};

class HScrollBar : public Control {
public:
    HScrollBar(ControlHost& host, Surface& container, std::string name, TwipsRect place,
               ScrollRange range, int value);
    ~HScrollBar() override;

    // Raised before a changing assignment returns, and for every change the mouse or the
    // keyboard makes; never for an assignment of the value the bar already has.
    std::function<void()> OnChange;

    std::int16_t Value() const;
    // Fails (returns false, nothing changes, nothing is raised) for a value outside Min..Max.
    bool SetValue(int value);
    int Min() const { return range_.min; }
    int Max() const { return range_.max; }
    int LargeChange() const { return range_.largeChange; }

private:
    ScrollRange range_;
};

}  // namespace platform
