// The real device in a program with the toolkit, as in the game: it stays closed through
// start-up and opens in the background once the event loop runs; the first cue still plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "SoundTestSupport.h"
#include "platform/Application.h"
#include "platform/Services.h"
#include "platform/Sound.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

fs::path scratch;

TEST(DeviceUnderTheToolkit, OpensOnlyOnceTheEventLoopRunsAndPlaysTheFirstCue) {
    const std::size_t threadsBefore = ThreadCount();
    platform::PrepareSound();
    EXPECT_EQ(ThreadCount(), threadsBefore) << "the device started opening during start-up";

    Recording output((scratch / "output.raw").string());
    EXPECT_TRUE(output.WaitUntil([&] {
        platform::DoEvents();
        return output.Frames() > 0;
    })) << "the device did not open once events ran";

    const fs::path cue = fs::path(LOBWERK_SOUND_DIR) / "REDGUN.WAV";
    std::string why;
    const std::optional<Wave> wave = ReadWave(cue.string(), &why);
    ASSERT_TRUE(wave.has_value()) << why;
    platform::CurrentSoundDevice().Play(cue.string());
    EXPECT_TRUE(output.WaitUntil([&] { return output.FindPlayed(wave->samples, 0).has_value(); }))
        << "the first cue did not play";
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    scratch = FreshScratchFolder("deferred");
    UseDiskDriver(scratch / "output.raw", scratch / "no-theme");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::Application app(argc, argv);

    const int result = RUN_ALL_TESTS();
    fs::remove_all(scratch);
    return result;
}
