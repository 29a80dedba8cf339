#pragma once
// The program's icon: the red tank on a green hill under a cyan sky. It is pixel art of
// kIconBase x kIconBase pixels; every larger size blows each pixel up into a square block, so the
// icon stays as crisp as the game's own field at any size a desktop asks for.
#include "platform/Picture.h"

namespace assets {

constexpr int kIconBase = 16;

// The icon at `size` x `size` pixels. `size` must be a positive multiple of kIconBase; any other
// size would need smoothing or uneven blocks, so it throws std::invalid_argument.
platform::Picture IconPicture(int size);

}  // namespace assets
