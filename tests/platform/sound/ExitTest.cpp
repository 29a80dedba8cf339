// The program ends while the real device is busy: the exit handlers run (exit(), as the toolkit
// calls when its display is lost, or the end of main) while the worker loads the sound library,
// or while a cue plays. The worker may not touch what the exit tears down, and by the time the
// handlers the program set up before its first sound run, no thread of the sound runs any more.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "SoundTestSupport.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundSdl.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

fs::path scratch;

// The threads of the process before its first sound.
std::size_t threadsBefore = 0;

struct BusyDevice {
    const char* name;
    // Starts the device; returns once it is in the state the case is about.
    bool (*busy)();
    // Whether the sound's threads have all ended by the time the earlier handlers run. A load
    // that outlasts the exit's wait is left to finish on its own.
    bool stopped;
};

void PrintTo(const BusyDevice& c, std::ostream* out) {
    *out << c.name;
}

bool WaitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Ends the process with exit() once the device is busy. The handler set up before the first
// sound ends it with status 4 if a thread of the sound still runs then; 3 is a device that never
// got busy.
[[noreturn]] void EndWhileBusy(const BusyDevice& c) {
    threadsBefore = ThreadCount();
    if (c.stopped) {
        std::atexit([] {
            if (!ThreadCountFallsTo(threadsBefore)) std::_Exit(4);
        });
    }
    if (!c.busy()) std::_Exit(3);
    std::exit(0);
}

class EndOfProgram : public testing::TestWithParam<BusyDevice> {};

TEST_P(EndOfProgram, LeavesNoSoundThreadRunningAndReadsNothingFreed) {
    // The sanitizers, and valgrind, end the process with another status when the worker reads
    // freed memory.
    EXPECT_EXIT(EndWhileBusy(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    , EndOfProgram,
    testing::Values(
        // A stand-in for the library that takes longer to load than the exit waits: the exit
        // goes on while the worker is inside dlopen.
        BusyDevice{"WhileTheLibraryLoads",
                   [] {
                       platform::UseSoundLibraries(LOBWERK_SLOW_LIBRARY, platform::kMixerLibrary);
                       platform::PrepareSound();
                       return WaitFor(
                           [] { return LibraryLoaded("liblobwerk_slow_sound_library"); });
                   },
                   false},
        // A cue of four seconds, of which SDL's disk driver has written some.
        BusyDevice{"WhileACuePlays",
                   [] {
                       const fs::path folder = scratch / "playing";
                       fs::create_directories(folder);
                       UseDiskDriver(folder / "output.raw", folder / "no-theme");
                       const std::string cue = (folder / "LONG.WAV").string();
                       WriteFixture(cue, Steady(6000, 4.0));
                       platform::CurrentSoundDevice().Play(cue);
                       Recording output((folder / "output.raw").string());
                       return output.WaitUntil(
                           [&] { return output.FindSteady(6000, 0).has_value(); },
                           std::chrono::seconds(10));
                   },
                   true}),
    [](const testing::TestParamInfo<BusyDevice>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
    return RunSoundTests(argc, argv, "exit", scratch);
}
