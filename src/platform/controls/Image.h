#pragma once
#include <string>
#include <utility>

#include "platform/controls/Control.h"

namespace platform {

// An image control without a picture: a place and a tag, drawn by nobody.
class Image : public Control {
public:
    Image(ControlHost& host, Surface& container, std::string name, TwipsRect place)
        : Control(host, container, std::move(name), place) {}
};

}  // namespace platform
