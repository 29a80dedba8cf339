/*
 * Puts repeatable sound, clock and random services under the game and resets its globals, so that
 * benchmarks start alike.
 */
#include "Quiet.h"

#include <algorithm>

#include "game/GAMESTUFF.h"

namespace bench {

void StillClock::WaitForEvents(double maxSeconds) {
    // Counts the wait instead of sleeping it: 1 s adds 0.25, a negative wait adds 0.
    seconds += std::clamp(maxSeconds, 0.0, 0.25);
    platform::DoEvents();
}

float RepeatableRandom::Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 16777216.0f;  // 24 bits: always below 1
}

QuietPlatform::QuietPlatform() {
    platform::SetSoundDevice(&sound);
    platform::SetClock(&clock);
    platform::SetRandom(&random);
}

QuietPlatform::~QuietPlatform() {
    // Detached here while the members still exist, so the platform keeps no pointer to them.
    platform::SetSoundDevice(nullptr);
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
}

void ResetModuleState() {
    using namespace GAMESTUFF;
    GameOn = Firing = Paused = RedsTurn = False;
    RedAim = BlueAim = AimData{};
    PivotX = PivotY = VelX = VelY = 0;
    SoundDir = "/lobwerk-bench/";
}

}  // namespace bench
