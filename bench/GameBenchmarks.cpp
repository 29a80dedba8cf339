// The work the game repeats while it runs: one flight step per timer tick, the tank redraw
// inside it, building a battlefield, and the ground fill that dominates the build.
#include <benchmark/benchmark.h>

#include <memory>

#include "Quiet.h"
#include "app/frmTank.h"
#include "platform/Controls.h"
#include "platform/Form.h"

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
void BM_FlightStep(benchmark::State& state) {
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
        f.tmTimer.TickNow();
    }
    if (Firing != True) state.SkipWithError("the shell came down: the step ended the shot");
}
BENCHMARK(BM_FlightStep);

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

// The ground fill alone: everything below a hill line across a 783 x 465 field turns green.
void BM_GroundFill(benchmark::State& state) {
    constexpr int kW = 783, kH = 465;
    platform::Form window;
    platform::PictureBoxStyle style;
    style.backColor = kSkyCyan;
    platform::PictureBox field(window, window, "field", {0, 0, kW * 15, kH * 15}, style);
    field.SetDrawWidth(2);
    field.SetForeColor(kGroundGreen);
    field.SetFillColor(kGroundGreen);
    field.SetFillStyle(platform::FillStyle::Solid);

    // A jagged line of the game's kind: steps 15 to 23 pixels wide, heights in the lower half.
    bench::RepeatableRandom random;
    double x = 0, y = kH / 2.0;
    while (x <= kW) {
        const double nx = x + 8 * random.Next() + 15;
        const double ny = kH - (kH / 2.0) * random.Next() - 20;
        field.Line(x, y, nx, ny);
        x = nx;
        y = ny;
    }
    field.SetPictureToImage();  // Cls brings the bare line back

    for (auto _ : state) {
        state.PauseTiming();
        field.Cls();
        state.ResumeTiming();
        field.FloodFill(1, kH - 1, kGroundGreen);
    }
    if (field.PixelAt(1, kH - 1) != kGroundGreen) state.SkipWithError("the fill did not run");
}
BENCHMARK(BM_GroundFill)->Unit(benchmark::kMicrosecond);

}  // namespace
