#pragma once
// The real sound device, on SDL_mixer. Private to the platform layer: the game sees only Sound.h.
#include "platform/Sound.h"

namespace platform {

// The one real device of the process. It is created on first use and never destroyed, so its
// worker thread can never outlive it, however the program ends.
SoundDevice& RealSoundDevice();

// Starts the worker that opens the audio device, if it is not running yet (under the toolkit,
// once its event loop runs); returns at once.
void StartRealSoundDevice();

}  // namespace platform
