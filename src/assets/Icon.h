#pragma once
// The program's icon: the red tank on a green hill, shaped like a desktop icon: where the game
// has its cyan sky, the icon is transparent. It is pixel art of kIconBase x kIconBase pixels;
// every larger size blows each pixel up into a square block, so the icon stays as crisp as the
// game's own field at any size a desktop asks for, and its edge never blends into the desktop.
#include "platform/Picture.h"

namespace assets {

constexpr int kIconBase = 16;

// The icon at `size` x `size` pixels. `size` must be a positive multiple of kIconBase; any other
// size would need smoothing or uneven blocks, so it throws std::invalid_argument.
platform::ShapedPicture IconPicture(int size);

}  // namespace assets
