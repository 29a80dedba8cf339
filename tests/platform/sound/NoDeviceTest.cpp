// The real device on a machine where audio cannot be opened at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SoundTestSupport.h"
#include "platform/sound/Sound.h"

namespace {

using soundtest::ThreadCount;
using soundtest::ThreadCountFallsTo;

// Plays cues, after getting the device ready first as the program does at its first frame if
// `prepared`, then ends the process: with status 0 when nothing waited or tried again, else 1
// with the reasons on stderr.
[[noreturn]] void PlayCuesWithoutDevice(bool prepared) {
    const std::size_t threadsBefore = ThreadCount();
    const std::string cue = std::string(LOBWERK_SOUND_DIR) + "/FIRE.WAV";
    const std::string missing = std::string(LOBWERK_SOUND_DIR) + "/NO-SUCH-CUE.WAV";
    std::string failures;
    if (prepared &&
        !soundtest::ReturnsWithin([] { platform::PrepareSound(); }, std::chrono::seconds(2))) {
        failures += "getting ready waited\n";
    }
    if (!soundtest::ReturnsWithin(
            [cue, missing] {
                for (int i = 0; i < 50; ++i) {
                    platform::CurrentSoundDevice().Play(cue);
                    platform::CurrentSoundDevice().Play(missing);
                }
            },
            std::chrono::seconds(2))) {
        failures += "a cue waited\n";
    }
    // The worker that tried to open the device has ended, and later cues start no new attempt.
    if (!ThreadCountFallsTo(threadsBefore)) failures += "the device is still trying\n";
    for (int i = 0; i < 20; ++i) platform::CurrentSoundDevice().Play(cue);
    if (ThreadCount() != threadsBefore) failures += "a later cue tried again\n";
    std::fputs(failures.c_str(), stderr);
    std::exit(failures.empty() ? 0 : 1);
}

class NoSoundDevice : public testing::TestWithParam<bool> {};

TEST_P(NoSoundDevice, CuesReturnAtOnceAndTheDeviceGivesUpForGood) {
    // The device gives up for the life of its process, so each case plays in a process of its own.
    EXPECT_EXIT(PlayCuesWithoutDevice(GetParam()), testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(, NoSoundDevice, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ReadiedAtTheFirstFrame" : "FirstCue");
                         });

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
