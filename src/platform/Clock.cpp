#include "platform/Clock.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/EventPump.h"
#include "platform/ProgramEnd.h"

namespace platform {

namespace {

// The local time, read from the C library: the toolkit's own reading looks the time zone up
// again on every call (a status check of the zone file each time, 1.7 us a reading against
// 0.06 us), and a New Game reads the clock up to sixty times to reseed the generator. The
// zone is looked up at the first reading; summer time still comes and goes by its rules.
struct LocalReading {
    std::tm fields{};
    long milliseconds = 0;  // within the second
};
LocalReading ReadLocalTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    LocalReading r;
    localtime_r(&now.tv_sec, &r.fields);
    r.fields.tm_sec = std::min(r.fields.tm_sec, 59);  // a leap second, in zones that count them
    r.milliseconds = now.tv_nsec / 1000000;
    return r;
}

class RealClock : public Clock {
public:
    // In whole milliseconds, as the toolkit's clock gives them.
    double SecondsSinceMidnight() override {
        const LocalReading r = ReadLocalTime();
        const long ms =
            ((r.fields.tm_hour * 60L + r.fields.tm_min) * 60L + r.fields.tm_sec) * 1000L +
            r.milliseconds;
        return ms / 1000.0;
    }
    LocalTime Now() override {
        const LocalReading r = ReadLocalTime();
        return LocalTime{r.fields.tm_hour, r.fields.tm_min, r.fields.tm_sec};
    }
    void WaitForEvents(double maxSeconds) override {
        // processEvents with a timeout never sleeps; a local loop quit by a single-shot timer
        // sleeps until something happens and still runs every event meanwhile.
        const int ms = static_cast<int>(std::ceil(std::max(maxSeconds, 0.0) * 1000.0));
        if (ms <= 0) {
            DoEvents();
            return;
        }
        QEventLoop loop;
        bool due = false;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, [&] {
            due = true;
            loop.quit();
        });
        loop.exec(QEventLoop::AllEvents);
        // Only the application's quitting ends the loop before its time: the window has been
        // closed. From then on every loop returns at once, so the caller's wait would spin a
        // core to its end, and what follows it would draw on a window no one sees. The
        // program ends here instead, as it would once Main returned.
        if (!due) EndProgram();
    }
};

RealClock realClock;
Clock* clock_ = nullptr;

}  // namespace

Clock& CurrentClock() {
    return clock_ ? *clock_ : realClock;
}
void SetClock(Clock* c) {
    clock_ = c;
}

}  // namespace platform
