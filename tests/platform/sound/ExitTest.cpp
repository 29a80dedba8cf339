// The program ends while the real device's worker is still busy: the exit handlers run (exit(),
// as the toolkit calls when its display is lost, or the end of main) while the worker loads the
// sound library. The worker may not touch what the exit has torn down.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "SoundTestSupport.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundSdl.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

fs::path scratch;

// Ends the process with exit() once the worker is inside the slow library's load; status 3 when
// the load never started.
[[noreturn]] void EndWhileTheLibraryLoads() {
    platform::UseSoundLibraries(LOBWERK_SLOW_LIBRARY, platform::kMixerLibrary);
    platform::PrepareSound();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!LibraryLoaded("liblobwerk_slow_sound_library")) {
        if (std::chrono::steady_clock::now() > until) std::_Exit(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::exit(0);
}

TEST(EndOfProgram, WhileTheWorkerLoadsTheSoundLibrary) {
    // The sanitizers, and valgrind, end the process with another status when either side reads
    // freed memory.
    EXPECT_EXIT(EndWhileTheLibraryLoads(), testing::ExitedWithCode(0), "");
}

}  // namespace

int main(int argc, char** argv) {
    return RunSoundTests(argc, argv, "exit", scratch);
}
