#pragma once
// The timer: ticks at a fixed period on the event loop while it is enabled.
#include <functional>
#include <memory>
#include <string>

#include "platform/controls/Control.h"

namespace platform {

// The platform's timer ticks at most 64 times a second, whatever shorter interval is asked.
constexpr double kTimerResolutionMs = 1000.0 / 64.0;

class Timer : public Control {
public:
    Timer(ControlHost& host, Surface& container, std::string name, int intervalMs, bool enabled);
    ~Timer() override;

    std::function<void()> OnTimer;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    int Interval() const { return intervalMs_; }
    void SetInterval(int ms);
    // The period the timer really ticks at.
    double PeriodMs() const;
    // Runs one tick now, exactly as when one falls due (tests drive flights step by step).
    void TickNow() { Fire(); }

private:
    void Schedule();
    void Fire();
    struct Impl;
    std::unique_ptr<Impl> t_;
    int intervalMs_;
    bool enabled_ = false;
    bool inTick_ = false;  // while a tick's handler runs: a tick due then is skipped, not nested
};

}  // namespace platform
