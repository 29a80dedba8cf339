#pragma once
// The real sound device, on SDL_mixer. Private to the platform layer: the game sees only Sound.h.
#include "platform/sound/Sound.h"

namespace platform {

// The one real device of the process. It is created on first use and never destroyed, so its
// worker thread can never outlive it, however the program ends. Nothing of it runs before it is
// prepared or plays its first cue: either starts its worker, which loads the sound libraries and
// opens the audio output. At exit (exit(), the end of main) the worker stops and the output closes
// before what was set up earlier, and the libraries' own state, are torn down; a second at most.
SoundDevice& RealSoundDevice();

// The libraries the device loads, by the names the dynamic loader looks for.
inline constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";
inline constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// Has the device load other libraries instead, so that a test can meet one that is missing or
// incomplete. Only before the device is prepared or plays its first cue. The texts are kept, not
// copied, and must last as long as the program (string literals do).
void UseSoundLibraries(const char* sdl, const char* mixer);

}  // namespace platform
