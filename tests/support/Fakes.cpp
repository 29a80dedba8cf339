/*
 * A wait advances the stored seconds from which the time of day is computed, while random draws
 * come off a queue until it runs dry.
 */
#include "support/Fakes.h"

#include <cmath>

namespace testing_support {

platform::LocalTime FakeClock::Now() {
    const long s = static_cast<long>(std::floor(seconds)) % 86400;
    return platform::LocalTime{static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                               static_cast<int>(s % 60)};
}

void FakeClock::WaitForEvents(double maxSeconds) {
    ++waits;
    // At most waitStep passes, and a negative maxSeconds adds nothing.
    seconds += std::min(waitStep, std::max(maxSeconds, 0.0));
    if (seconds >= 86400.0) seconds -= 86400.0;  // the clock starts again at midnight
    platform::DoEvents();
}

float FakeRandom::Next() {
    ++taken;
    if (draws.empty()) return fallback;
    const float v = draws.front();
    draws.pop_front();
    return v;
}

}  // namespace testing_support
