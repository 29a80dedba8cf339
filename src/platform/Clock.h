#pragma once
// The clock: the local time of day and a wait that sleeps until an event or a deadline. It can
// be replaced, so that tests never sleep and never depend on the time of day.

namespace platform {

struct LocalTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual double SecondsSinceMidnight() = 0;  // with fractions
    virtual LocalTime Now() = 0;
    // Runs pending events, sleeping until the next event arrives or `maxSeconds` have passed,
    // whichever comes first. Never spins a core.
    virtual void WaitForEvents(double maxSeconds) = 0;
};
Clock& CurrentClock();
void SetClock(Clock* clock);  // nullptr: the real clock again

}  // namespace platform
