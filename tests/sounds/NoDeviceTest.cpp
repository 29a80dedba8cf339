// The real device on a machine where audio cannot be opened at all.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "SoundTestSupport.h"
#include "platform/Sound.h"

namespace {

using soundtest::ThreadCount;
using soundtest::ThreadCountFallsTo;

TEST(NoSoundDevice, CuesReturnAtOnceAndTheDeviceGivesUpForGood) {
    const std::size_t threadsBefore = ThreadCount();
    const std::string cue = std::string(LOBWERK_SOUND_DIR) + "/FIRE.WAV";
    const std::string missing = std::string(LOBWERK_SOUND_DIR) + "/NO-SUCH-CUE.WAV";
    ASSERT_TRUE(soundtest::ReturnsWithin(
        [cue, missing] {
            for (int i = 0; i < 50; ++i) {
                platform::CurrentSoundDevice().Play(cue);
                platform::CurrentSoundDevice().Play(missing);
            }
        },
        std::chrono::seconds(2)));

    // The worker that tried to open the device has ended, and later cues start no new attempt.
    EXPECT_TRUE(ThreadCountFallsTo(threadsBefore));
    for (int i = 0; i < 20; ++i) platform::CurrentSoundDevice().Play(cue);
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "nonexistent", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
