#include "platform/Random.h"

#include <cstdint>
#include <cstring>

#include "platform/Clock.h"

namespace platform {

namespace {

// A 24-bit linear congruential generator: every draw is a multiple of 2^-24, exact as a float,
// so a draw is always below 1.
class RealRandom : public RandomSource {
public:
    float Next() override {
        seed_ = (seed_ * kMultiplier + 0x00C39EC3u) & kMask;
        return static_cast<float>(seed_) / 16777216.0f;
    }
    // One reseed steps the generator along a sequence picked by the clock reading: the same
    // multiplier with an odd increment hashed from the reading. Such a step runs through all
    // 2^24 states before it comes back, so the many reseeds made within one millisecond keep
    // moving the state instead of undoing one another, and another reading leads elsewhere.
    void Reseed() override {
        const double t = CurrentClock().SecondsSinceMidnight();
        std::uint64_t bits;
        std::memcpy(&bits, &t, sizeof bits);
        bits ^= bits >> 29;
        bits *= 0xBF58476D1CE4E5B9ull;
        bits ^= bits >> 32;
        const std::uint32_t increment = (static_cast<std::uint32_t>(bits) | 1u) & kMask;
        seed_ = (seed_ * kMultiplier + increment) & kMask;
    }

private:
    static constexpr std::uint32_t kMask = 0xFFFFFFu;
    static constexpr std::uint32_t kMultiplier = 0x43FD43FDu;  // 1 modulo 4: a full period
    std::uint32_t seed_ = 0x50000;
};

RandomSource* random_ = nullptr;

}  // namespace

RandomSource& CurrentRandom() {
    static const std::unique_ptr<RandomSource> real = NewRandomSource();
    return random_ ? *random_ : *real;
}
std::unique_ptr<RandomSource> NewRandomSource() {
    return std::make_unique<RealRandom>();
}
void SetRandom(RandomSource* r) {
    random_ = r;
}

}  // namespace platform
