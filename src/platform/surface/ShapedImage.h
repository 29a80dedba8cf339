#pragma once
// The toolkit's image of a shaped picture, for the window's icon and the icon files alike, so
// the two cannot differ.
#include <QImage>

#include "platform/Picture.h"

namespace platform {

// 32-bit ARGB, not premultiplied: an opaque pixel is its colour at full alpha, a transparent
// one is all zero whatever colour the picture holds there.
QImage ToQImage(const ShapedPicture& shaped);

}  // namespace platform
