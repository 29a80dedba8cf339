// The work the game repeats while it runs: one flight step per timer tick, the tank redraw
// inside it, building a battlefield, and the ground fill that dominates the build, each with the
// anchor that bench/main.cpp sets it against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "Quiet.h"
#include "app/frmTank.h"
#include "platform/controls/Controls.h"
#include "platform/window/Form.h"

namespace {

using namespace GAMESTUFF;

// A fresh window on a quiet platform; the field is built once, always the same one.
class Game {
public:
    Game() {
        bench::ResetModuleState();
        form = std::make_unique<frmTank>();
        form->Resize(1024, 768);
        form->Load();
        quiet.random.Restart();
        form->SetupGame();
    }
    ~Game() {
        Firing = False;
        form->tmTimer.SetEnabled(false);
    }

    bench::QuietPlatform quiet;
    std::unique_ptr<frmTank> form;
};

// A shell in mid-air, well above the highest hill and clear of both tanks, so that the step
// runs its whole course (erase, move, draw, readout, probes, tank redraw) and the flight goes on.
// `pause` runs before each step, untimed when the step is timed by hand.
template <typename Pause>
void FlyOneStepAtATime(benchmark::State& state, bool timedByHand, Pause pause) {
    Game game;
    frmTank& f = *game.form;
    Firing = True;
    f.tmTimer.SetEnabled(true);
    for (auto _ : state) {
        f.ShotX = 400 * 15;
        f.ShotY = 60 * 15;
        VelX = 100;
        VelY = 50;
        f.Ticks = 20;
        f.JustFired = False;
        pause();
        const auto start = std::chrono::steady_clock::now();
        f.tmTimer.TickNow();
        if (timedByHand) {
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    if (Firing != True) state.SkipWithError("the shell came down: the step ended the shot");
}

// Steps back to back: everything the step touches stays in the caches.
void BM_FlightStep(benchmark::State& state) {
    FlyOneStepAtATime(state, false, [] {});
}
BENCHMARK(BM_FlightStep);

// The same step as the game sees it: one tick after a timer period of sleep, when the caches
// and the branch predictors have gone cold for it.
void BM_FlightStepCold(benchmark::State& state) {
    FlyOneStepAtATime(state, true,
                      [] { std::this_thread::sleep_for(std::chrono::microseconds(15600)); });
}
BENCHMARK(BM_FlightStepCold)->UseManualTime()->Iterations(150)->Unit(benchmark::kMicrosecond);

// Erase both tanks by flood fill and copy them in again with their barrels.
void BM_TankFresh(benchmark::State& state) {
    Game game;
    for (auto _ : state) game.form->TankFresh();
}
BENCHMARK(BM_TankFresh);

// A whole new game, with the 1000 event pumps between placing the tanks and the landscape.
void BM_SetupGame(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        game.quiet.random.Restart();
        game.form->SetupGame();
    }
}
BENCHMARK(BM_SetupGame)->Unit(benchmark::kMillisecond);

// The same new game as a player starts it: one after a pause of 400 ms, when the caches and the
// branch predictors have gone cold for it. Timed in the thread's CPU time, as the real window's
// figure is the process's CPU.
void BM_SetupGameCold(benchmark::State& state) {
    Game game;
    for (auto _ : state) {
        game.quiet.random.Restart();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        game.form->SetupGame();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        state.SetIterationTime(static_cast<double>(b.tv_sec - a.tv_sec) +
                               static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e9);
    }
}
BENCHMARK(BM_SetupGameCold)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// The ground field just before its fill: sky with a jagged hill line of the game's kind across
// a 783 x 465 field (steps 15 to 23 pixels wide, heights in the lower half), kept as the box's
// background picture so that Cls brings it back.
struct GroundField {
    static constexpr int kW = 783, kH = 465;
    GroundField() : field(window, window, "field", {0, 0, kW * 15, kH * 15}, Style()) {
        field.SetDrawWidth(2);
        field.SetForeColor(kGroundGreen);
        field.SetFillColor(kGroundGreen);
        field.SetFillStyle(platform::FillStyle::Solid);
        bench::RepeatableRandom random;
        double x = 0, y = kH / 2.0;
        while (x <= kW) {
            const double nx = x + 8 * random.Next() + 15;
            const double ny = kH - (kH / 2.0) * random.Next() - 20;
            field.Line(x, y, nx, ny);
            x = nx;
            y = ny;
        }
        field.SetPictureToImage();
    }
    static platform::PictureBoxStyle Style() {
        platform::PictureBoxStyle style;
        style.backColor = kSkyCyan;
        return style;
    }
    void Fill() { field.FloodFill(1, kH - 1, kGroundGreen); }

    platform::Form window;
    platform::PictureBox field;
};

// The ground fill alone; each timed fill starts from the bare line, the image just touched
// whole by Cls, as in the game.
void BM_GroundFill(benchmark::State& state) {
    GroundField ground;
    for (auto _ : state) {
        ground.field.Cls();
        const auto start = std::chrono::steady_clock::now();
        ground.Fill();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (ground.field.PixelAt(1, GroundField::kH - 1) != kGroundGreen)
        state.SkipWithError("the fill did not run");
}
BENCHMARK(BM_GroundFill)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The fill's anchor: std::fill of exactly the runs the ground fill paints, row by row, into a
// plain buffer of the field's size, touched whole before each timed fill as the field is.
void BM_GroundFillPlainRuns(benchmark::State& state) {
    struct Run {
        int y, left, right;
    };
    std::vector<Run> runs;
    std::size_t filled = 0;
    {
        GroundField ground;
        ground.field.Cls();
        const platform::Picture before = ground.field.Snapshot();
        ground.Fill();
        const platform::Picture after = ground.field.Snapshot();
        for (int y = 0; y < after.height; ++y) {
            for (int x = 0; x < after.width; ++x) {
                if (before.At(x, y) == after.At(x, y)) continue;
                int r = x;
                while (r + 1 < after.width && before.At(r + 1, y) != after.At(r + 1, y)) ++r;
                runs.push_back({y, x, r});
                filled += r - x + 1;
                x = r;
            }
        }
    }
    constexpr int kW = GroundField::kW, kH = GroundField::kH;
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(kW) * kH);
    for (auto _ : state) {
        std::fill(buffer.begin(), buffer.end(), 0xFF00FFFFu);
        benchmark::ClobberMemory();
        const auto start = std::chrono::steady_clock::now();
        for (const Run& r : runs) {
            std::uint32_t* row = buffer.data() + static_cast<std::size_t>(r.y) * kW;
            std::fill(row + r.left, row + r.right + 1, 0xFF00FF00u);
        }
        benchmark::ClobberMemory();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    benchmark::DoNotOptimize(buffer.data());
    state.counters["pixels"] = static_cast<double>(filled);
    state.counters["runs"] = static_cast<double>(runs.size());
}
BENCHMARK(BM_GroundFillPlainRuns)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
