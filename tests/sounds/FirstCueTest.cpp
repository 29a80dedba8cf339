// The real device in a program with the toolkit, as in the game: nothing of the audio system is
// loaded or started while the program starts and runs its events, and the first cue still plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "SoundTestSupport.h"
#include "platform/Application.h"
#include "platform/Services.h"
#include "platform/Sound.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

fs::path scratch;

TEST(DeviceUnderTheToolkit, LoadsNothingBeforeTheFirstCueAndPlaysIt) {
    const std::size_t threadsBefore = ThreadCount();
    // The event loop runs for a while, as it does before a player's first key.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        platform::DoEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ThreadCount(), threadsBefore) << "the device started before any cue";
    EXPECT_FALSE(LibraryLoaded("libSDL2-2.0.so")) << "SDL is loaded before any cue";
    EXPECT_FALSE(LibraryLoaded("libSDL2_mixer-2.0.so")) << "the mixer is loaded before any cue";
    EXPECT_FALSE(fs::exists(scratch / "output.raw")) << "the audio output opened before any cue";

    const fs::path cue = fs::path(LOBWERK_SOUND_DIR) / "REDGUN.WAV";
    std::string why;
    const std::optional<Wave> wave = ReadWave(cue.string(), &why);
    ASSERT_TRUE(wave.has_value()) << why;
    ASSERT_TRUE(ReturnsWithin([&] { platform::CurrentSoundDevice().Play(cue.string()); },
                              std::chrono::seconds(2)))
        << "the first cue waited for the audio system";
    Recording output((scratch / "output.raw").string());
    EXPECT_TRUE(output.WaitUntil([&] { return output.FindPlayed(wave->samples, 0).has_value(); }))
        << "the first cue did not play";
    EXPECT_TRUE(LibraryLoaded("libSDL2-2.0.so"));
    EXPECT_TRUE(LibraryLoaded("libSDL2_mixer-2.0.so"));
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    scratch = FreshScratchFolder("firstcue");
    UseDiskDriver(scratch / "output.raw", scratch / "no-theme");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::Application app(argc, argv);

    const int result = RUN_ALL_TESTS();
    fs::remove_all(scratch);
    return result;
}
