#include "platform/controls/Timer.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {

struct Timer::Impl {
    QTimer timer;
    std::chrono::steady_clock::time_point due;
};

Timer::Timer(Form& form, Surface& container, std::string name, int intervalMs, bool enabled)
    : Control(form, container, std::move(name), TwipsRect{}),
      t_(std::make_unique<Impl>()),
      intervalMs_(intervalMs) {
    t_->timer.setSingleShot(true);
    t_->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&t_->timer, &QTimer::timeout, [this] { Fire(); });
    SetEnabled(enabled);
}

Timer::~Timer() = default;

double Timer::PeriodMs() const {
    return std::max(static_cast<double>(intervalMs_), kTimerResolutionMs);
}

void Timer::SetInterval(int ms) {
    intervalMs_ = ms;
    if (enabled_) {
        t_->due = std::chrono::steady_clock::now();
        Schedule();
    }
}

void Timer::SetEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on && intervalMs_ > 0) {
        t_->due = std::chrono::steady_clock::now();
        Schedule();
    } else {
        t_->timer.stop();
    }
}

// Ticks fall due on a fixed grid of periods, so that the rate stays exact although the toolkit
// timer counts whole milliseconds. After a stall the grid moves on instead of firing a burst.
void Timer::Schedule() {
    using namespace std::chrono;
    const auto period =
        duration_cast<steady_clock::duration>(duration<double, std::milli>(PeriodMs()));
    const auto now = steady_clock::now();
    t_->due += period;
    if (t_->due < now) t_->due = now + period;
    const double waitMs = duration<double, std::milli>(t_->due - now).count();
    t_->timer.start(static_cast<int>(std::ceil(waitMs)));
}

void Timer::Fire() {
    if (!enabled_) return;
    if (inTick_) {
        // A handler is still running and pumping events: this tick is skipped, not nested.
        Schedule();
        return;
    }
    Schedule();
    inTick_ = true;
    if (OnTimer) OnTimer();
    inTick_ = false;
}

}  // namespace platform
