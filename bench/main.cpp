// The benchmark program: the toolkit's application object first (every surface needs it), on
// the offscreen platform unless the caller chose another, then the benchmarks, then each figure
// beside its anchor from the same run, as medians when the run is repeated.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/window/Application.h"

namespace {

// The console's own table, and the medians (or the single runs) kept by benchmark name.
class Figures : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.aggregate_name.empty() && run.aggregate_name != "median") continue;
            seconds_[run.run_name.function_name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    // One row: the figure, its anchor, the ratio and the goal.
    void Row(const char* what, const std::string& figure, const std::string& anchor,
             double goalRatio, const char* goal) const {
        const auto f = seconds_.find(figure), a = seconds_.find(anchor);
        if (f == seconds_.end() || a == seconds_.end()) return;
        const double ratio = f->second / a->second;
        std::printf("%-34s %10.1f us  beside %-22s %10.1f us  = %6.2f x   goal %s%s\n", what,
                    f->second * 1e6, anchor.c_str(), a->second * 1e6, ratio, goal,
                    goalRatio > 0 && ratio > goalRatio ? "  (MISSED)" : "");
    }
    double Seconds(const std::string& name) const {
        const auto it = seconds_.find(name);
        return it == seconds_.end() ? -1 : it->second;
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Figures figures;
    benchmark::RunSpecifiedBenchmarks(&figures);
    benchmark::Shutdown();

    std::printf("\nFigures beside their anchors (medians of this run):\n");
    figures.Row("ground fill", "BM_GroundFill", "BM_GroundFillPlainRuns", 5, "<= 5 x");
    figures.Row("flight step, cold (after 15.6 ms)", "BM_FlightStepCold", "BM_FlightStep", 0,
                "cold <= 60 us");
    figures.Row("the field to a 2x window", "BM_FieldAt2x", "BM_FieldAt2xPlainCopy", 0,
                "- (a plain copy of device pixels)");
    figures.Row("the same, the painter's own 2x copy", "BM_FieldAt2xScaledCopy",
                "BM_FieldAt2xPlainCopy", 0, "- (the game's copy before)");
    const double cold = figures.Seconds("BM_FlightStepCold");
    if (cold > 60e-6)
        std::printf("%-34s %10.1f us  is over the goal of 60 us (MISSED)\n", "flight step, cold",
                    cold * 1e6);
    return 0;
}
