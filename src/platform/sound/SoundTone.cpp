#include "platform/sound/SoundTone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

std::vector<std::int16_t> AlertTone(int rate, int channels) {
    if (rate <= 0 || channels <= 0) return {};
    constexpr double kSeconds = 0.2;
    constexpr double kPitch = 880.0;
    constexpr double kAttack = 0.005;
    constexpr double kRelease = 0.06;
    constexpr double kLevel = 0.45 * 32767.0;

    const int frames = static_cast<int>(kSeconds * rate);
    std::vector<std::int16_t> samples;
    samples.reserve(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double left = kSeconds - t;
        // Raised-cosine edges: the level and its slope both start and end at zero.
        double gain = 1.0;
        if (t < kAttack) gain = 0.5 - 0.5 * std::cos(std::numbers::pi * t / kAttack);
        if (left < kRelease)
            gain = std::min(gain, 0.5 - 0.5 * std::cos(std::numbers::pi * left / kRelease));
        // A touch of the octave above makes the beep less thin than a bare sine.
        const double phase = 2.0 * std::numbers::pi * kPitch * t;
        const double wave = 0.85 * std::sin(phase) + 0.15 * std::sin(2.0 * phase);
        const auto value = static_cast<std::int16_t>(std::lround(kLevel * gain * wave));
        samples.insert(samples.end(), static_cast<std::size_t>(channels), value);
    }
    return samples;
}

}  // namespace platform
