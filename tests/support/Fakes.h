#pragma once
// Stand-ins for the clock, the random generator and the message box, so that a test never
// sleeps, never depends on the time of day and never blocks on a dialog.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/Services.h"

namespace testing_support {

// Time stands still until a test moves it, or until a wait for events asks it to pass.
class FakeClock : public platform::Clock {
public:
    double seconds = 12 * 3600.0;  // noon
    double waitStep = 0.25;        // how far one wait for events moves the clock
    int waits = 0;

    double SecondsSinceMidnight() override { return seconds; }
    platform::LocalTime Now() override;
    void WaitForEvents(double maxSeconds) override;
    void SetTime(int hour, int minute, int second) {
        seconds = hour * 3600.0 + minute * 60.0 + second;
    }
};

// Hands out the draws a test queued, then `fallback` for ever.
class FakeRandom : public platform::RandomSource {
public:
    std::deque<float> draws;
    float fallback = 0.5f;
    int reseeds = 0;
    int taken = 0;

    float Next() override;
    void Reseed() override { ++reseeds; }
    void Queue(std::initializer_list<float> values) { draws.insert(draws.end(), values); }
};

class FakeMessageBox : public platform::MessageBox {
public:
    std::vector<std::pair<std::string, std::string>> shown;  // text, title
    void Show(const std::string& text, const std::string& title) override {
        shown.emplace_back(text, title);
    }
};

}  // namespace testing_support
