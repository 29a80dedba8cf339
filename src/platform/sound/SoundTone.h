#pragma once
// The alert the program carries itself, for desktops without a sound theme.
#include <cstdint>
#include <vector>

namespace platform {

// A short 880 Hz beep (0.2 s, soft attack and release so it does not click) as interleaved signed
// 16-bit samples at `rate` frames per second with `channels` identical channels.
std::vector<std::int16_t> AlertTone(int rate, int channels);

}  // namespace platform
