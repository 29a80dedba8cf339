// The benchmark program: the toolkit's application object first (every surface needs it), on
// the offscreen platform unless the caller chose another, then the benchmarks.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/Application.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
