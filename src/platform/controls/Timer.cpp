#include "platform/controls/Timer.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>

#if defined(__linux__)
#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstdint>
#endif

namespace platform {

// The toolkit's timer is given up and made anew at every start, which costs an allocation and
// a free at every tick of a flight. Where the system has one, a timer file is armed for each
// tick instead, with no allocation, at the same moment (the steady clock is its monotonic
// clock), and read from the event loop like any file.
struct Timer::Impl {
    QTimer timer;
    std::chrono::steady_clock::time_point due;
#if defined(__linux__)
    int fd = -1;
    QSocketNotifier* notifier = nullptr;

    ~Impl() {
        delete notifier;
        if (fd >= 0) close(fd);
    }
    // Arms the file for `due`, or disarms it. A disarmed file cannot fire, so the event loop
    // leaves it out of its wait: each pass between ticks polls one file less (a New Game's
    // thousand passes, 5 per cent of its CPU in the real window, see the commit).
    void Arm(bool on) {
        itimerspec at{};
        if (on) {
            const auto ns =
                std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch())
                    .count();
            at.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
            at.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
            if (at.it_value.tv_sec == 0 && at.it_value.tv_nsec == 0) at.it_value.tv_nsec = 1;
        }
        timerfd_settime(fd, on ? TFD_TIMER_ABSTIME : 0, &at, nullptr);
        if (notifier->isEnabled() != on) notifier->setEnabled(on);
    }
#endif
    bool OwnFile() const {
#if defined(__linux__)
        return fd >= 0;
#else
        return false;
#endif
    }
};

Timer::Timer(ControlHost& host, Surface& container, std::string name, int intervalMs, bool enabled)
    : Control(host, container, std::move(name), TwipsRect{}),
      t_(std::make_unique<Impl>()),
      intervalMs_(intervalMs) {
    t_->timer.setSingleShot(true);
    t_->timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&t_->timer, &QTimer::timeout, [this] { Fire(); });
#if defined(__linux__)
    // std::chrono::steady_clock is CLOCK_MONOTONIC in the GNU library.
    t_->fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (t_->fd >= 0) {
        t_->notifier = new QSocketNotifier(t_->fd, QSocketNotifier::Read);
        t_->notifier->setEnabled(false);  // until the first arming
        QObject::connect(t_->notifier, &QSocketNotifier::activated, [this] {
            std::uint64_t expired = 0;
            if (read(t_->fd, &expired, sizeof expired) == sizeof expired && expired > 0) Fire();
        });
    }
#endif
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
    } else if (t_->OwnFile()) {
#if defined(__linux__)
        t_->Arm(false);
#endif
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
#if defined(__linux__)
    if (t_->OwnFile()) {
        t_->Arm(true);
        return;
    }
#endif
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
