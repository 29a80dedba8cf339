// The one-second wait on the real clock: it runs the program's events and sleeps between them,
// and a window closed during it ends the program there and then.
#include <gtest/gtest.h>
#include <time.h>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdlib>

#include "ShotFixture.h"

using namespace shot_testing;

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

class RealClockTest : public ShotFixture {
protected:
    RealClockTest() { platform::SetClock(nullptr); }
};

TEST_F(RealClockTest, DelayRunsPendingEventsAndSleepsBetweenThem) {
    bool pending = false, later = false;
    QTimer::singleShot(0, [&] { pending = true; });
    QTimer::singleShot(300, [&] { later = true; });
    const double cpu0 = ProcessCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    Delay(1);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = ProcessCpuSeconds() - cpu0;
    EXPECT_TRUE(pending);
    EXPECT_TRUE(later);
    // A wait that sleeps uses a sliver of the processor; one that polls uses all of it. Half
    // is far from both, whatever else the machine is doing.
    EXPECT_LT(cpu, 0.5 * wall) << cpu << " s of processor time in a wait of " << wall << " s";
}

class WindowClosingDeathTest : public ShotFixture {};

TEST_F(WindowClosingDeathTest, ClosingTheWindowDuringTheExplosionEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BuildField(400, 100, 394, 600, 394);
    ShellAt(608, 392, 0, -100);  // the next step strikes Blue; KillTank waits its second
    ShowActive();
    EXPECT_EXIT(
        {
            platform::SetClock(nullptr);
            platform::SetEndProgramHandler(nullptr);
            QTimer::singleShot(0, [this] {
                // The player closes the window a moment into the explosion's second.
                QTimer::singleShot(200, form().Window(), &QWidget::close);
                Step();
                std::_Exit(3);  // the wait came back: the program went on after the close
            });
            std::_Exit(QApplication::exec() == 0 ? 4 : 5);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
