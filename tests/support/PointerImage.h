#pragma once
// What a mouse pointer puts on the screen, read from the cursor a widget really carries, the
// way the display server reads it: a bitmap cursor paints where its mask bit is set (black for
// a set bitmap bit, white for a clear one), a picture cursor where its pixels are not fully
// transparent.
#include <QCursor>
#include <string>

namespace testing_support {

// One letter a pixel, one line a row: '.' the screen shows through, 'B' black, 'W' white,
// 'o' some other colour.
std::string PointerImage(const QCursor& cursor);

}  // namespace testing_support
