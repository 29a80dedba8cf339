// The real clock reads the local time: the same hour, minute and second, and the same seconds
// since midnight, as the toolkit's own reading, in zones a whole, a half and three quarters of
// an hour away from UTC.
#include <gtest/gtest.h>

#include <QTime>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/Services.h"

namespace {

class LocalTimeReading : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        hadZone_ = old != nullptr;
        if (hadZone_) oldZone_ = old;
        setenv("TZ", GetParam(), 1);
        tzset();
    }
    void TearDown() override {
        if (hadZone_) {
            setenv("TZ", oldZone_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string oldZone_;
};

TEST_P(LocalTimeReading, ReadsTheLocalTime) {
    platform::SetClock(nullptr);
    platform::Clock& clock = platform::CurrentClock();
    // A reading taken as the second turns may straddle it; one of a few tries falls inside.
    bool agreed = false;
    for (int attempt = 0; attempt < 5 && !agreed; ++attempt) {
        const QTime before = QTime::currentTime();
        const platform::LocalTime now = clock.Now();
        const double seconds = clock.SecondsSinceMidnight();
        const QTime after = QTime::currentTime();
        if (before.second() != after.second() || after < before) continue;
        agreed = true;
        EXPECT_EQ(now.hour, before.hour());
        EXPECT_EQ(now.minute, before.minute());
        EXPECT_EQ(now.second, before.second());
        EXPECT_GE(seconds, before.msecsSinceStartOfDay() / 1000.0);
        EXPECT_LE(seconds, after.msecsSinceStartOfDay() / 1000.0);
        // Whole milliseconds, as the toolkit's clock gives them.
        EXPECT_DOUBLE_EQ(seconds * 1000.0, std::round(seconds * 1000.0));
    }
    EXPECT_TRUE(agreed) << "no reading fell within one second";
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalTimeReading,
                         ::testing::Values("UTC0", "XST-5:30", "YST+9:45", "ZST-13"));

}  // namespace
