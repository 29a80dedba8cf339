#pragma once
// The system colours of the desktop, as the toolkit's palette gives them.
#include "platform/Colour.h"

namespace platform {

Colour ButtonFaceColour();
Colour WindowColour();
Colour WindowTextColour();

}  // namespace platform
