#pragma once
// The command button: a caption, the focus, and a click by mouse, keyboard or call.
#include <functional>
#include <string>

#include "platform/controls/Control.h"
#include "platform/surface/Surface.h"

namespace platform {

class CommandButton : public Control {
public:
    CommandButton(ControlHost& host, Surface& container, std::string name, TwipsRect place,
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

}  // namespace platform
