#pragma once
// The platform held still for measuring: no sound, a clock that stands at a fixed time, and a
// random generator that gives the same draws on every run, so that each run builds the same
// battlefields and times the same work.
#include <cstdint>

#include "platform/Services.h"
#include "platform/sound/Sound.h"

namespace bench {

class SilentSound : public platform::SoundDevice {
public:
    void Play(const std::string&) override {}
};

// Noon: minutes and seconds are both 0, so a reseed from the clock never happens.
class StillClock : public platform::Clock {
public:
    double SecondsSinceMidnight() override { return seconds; }
    platform::LocalTime Now() override { return {12, 0, 0}; }
    void WaitForEvents(double maxSeconds) override;
    double seconds = 12 * 3600.0;
};

// A small linear congruential generator; Restart gives the same draws again.
class RepeatableRandom : public platform::RandomSource {
public:
    float Next() override;
    void Reseed() override { state_ = state_ * 69069u + 1u; }
    void Restart() { state_ = kStart; }

private:
    static constexpr std::uint32_t kStart = 20240601u;
    std::uint32_t state_ = kStart;
};

// Installs the three for its lifetime and puts the real ones back after.
class QuietPlatform {
public:
    QuietPlatform();
    ~QuietPlatform();
    QuietPlatform(const QuietPlatform&) = delete;
    QuietPlatform& operator=(const QuietPlatform&) = delete;

    SilentSound sound;
    StillClock clock;
    RepeatableRandom random;
};

// Every module variable back to zero, False or empty, as at program start.
void ResetModuleState();

}  // namespace bench
