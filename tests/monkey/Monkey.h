#pragma once
// A seeded monkey for the real window: random keys, menu commands, clicks and drags on the
// controls, timer ticks and passing time, sent through the toolkit one event at a time, also
// from inside the pumps of New Game's yield and the explosion's wait. After every event it
// checks the rules the game must never break, and fails the test at the first broken one.
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/GameFixture.h"

namespace monkey {

// The game's own generator replaced by a seeded one, so that a seed replays the same games.
class SeededRandom : public platform::RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    float Next() override {
        return static_cast<float>(engine_() & 0xFFFFFF) / 16777216.0f;  // exact, below 1
    }
    void Reseed() override {}

private:
    std::mt19937_64 engine_;
};

class Monkey {
public:
    Monkey(frmTank& form, testing_support::FakeClock& clock, SoundRecorder& sound,
           std::uint64_t seed);

    // Sends `events` events and checks after each; stops at the first broken rule.
    void Run(long events);

    long Events() const { return events_; }
    long Games() const { return form_.FieldsBuilt; }
    long Destructions() const { return destructions_; }
    int DeepestNesting() const { return deepest_; }

private:
    void Step();
    void Act();
    void Check(const std::string& what);
    void PressKey(int key, int mods);
    void ClickOrDrag(platform::Control& control);
    void Baseline();

    frmTank& form_;
    testing_support::FakeClock& clock_;
    SoundRecorder& sound_;
    std::mt19937_64 rng_;
    long events_ = 0;
    long limit_ = 0;
    int depth_ = 0;
    int deepest_ = 0;
    long clears_ = 0;  // End Game commands sent: each brings the bare landscape back
    // Changes whenever the ground may have been drawn anew: a field built, or the field cleared.
    long Epoch() const { return form_.FieldsBuilt + clears_; }
    long destructions_ = 0;
    std::string described_[8];  // the event sent at each depth, for the failure message

    std::set<platform::Colour> allowed_;
    std::vector<std::uint8_t> ground_;  // where the field was ground green at the last check
    long groundEpoch_ = 0;
    bool angleChanged_ = false;
    bool powerChangedInGame_ = false;
};

}  // namespace monkey
