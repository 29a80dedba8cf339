// The real device on a machine whose sound system is there but has no card to play on: ALSA,
// asked for a device it does not know, would complain on stderr.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SoundTestSupport.h"
#include "platform/sound/Sound.h"

namespace {

TEST(NoSoundCard, TheDeviceGivesUpWithoutAWordOnStderr) {
    const std::size_t threadsBefore = soundtest::ThreadCount();
    testing::internal::CaptureStderr();
    platform::CurrentSoundDevice().Play(std::string(LOBWERK_SOUND_DIR) + "/REDGUN.WAV");
    const bool gaveUp = soundtest::ThreadCountFallsTo(threadsBefore);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gaveUp) << "the device is still trying to open";
    EXPECT_EQ(said, "");
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "lobwerk-no-such-device", 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
