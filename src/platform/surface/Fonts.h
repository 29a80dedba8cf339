#pragma once
// The font choice: the family this machine has for a wished-for one, at the wished-for size.
#include <QFont>

#include "platform/surface/Surface.h"

namespace platform {

// The font closest to the wished-for one that this machine has, at the wished-for point size.
QFont ToQFont(const Font& f);

}  // namespace platform
