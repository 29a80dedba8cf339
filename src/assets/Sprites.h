#pragma once
// The pictures the sprite holders carry and the playfield's invisible cursor. Each picture is
// written out below as rows of letters, one letter a pixel, so that it can be read and edited.
#include "platform/Picture.h"

namespace assets {

platform::Picture TankRedPicture();
platform::Picture TankBluePicture();
platform::Picture RDiePicture();   // red explosion
platform::Picture BDiePicture();   // blue explosion
platform::Picture RDeadPicture();  // red wreck
platform::Picture BDeadPicture();  // blue wreck

// 32 x 32, hot spot (0, 0), AND mask all ones, XOR mask all zeros: shows nothing at all.
platform::MonoCursor InvisibleCursor();

}  // namespace assets
