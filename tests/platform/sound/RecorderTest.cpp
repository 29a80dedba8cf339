// The recording sound device other tests put in place of the real one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundRecorder.h"
#include "platform/sound/Sound.h"

namespace {

TEST(SoundRecorder, TakesTheDevicesPlaceWhileItLives) {
    platform::SoundDevice* const real = &platform::CurrentSoundDevice();
    {
        SoundRecorder recorder;
        EXPECT_EQ(&platform::CurrentSoundDevice(), &recorder);
    }
    EXPECT_EQ(&platform::CurrentSoundDevice(), real);
}

TEST(SoundRecorder, KeepsEveryPathWholeInOrderUntilCleared) {
    // Whatever the device is handed is what it keeps: a lost separator, a lower-case extension
    // or a stray byte must all show in the test that looks at it.
    const std::vector<std::string> paths = {
        "/opt/lobwerk/bin/NEGATIVE.WAV",
        "/opt/lobwerk/binNEGATIVE.WAV",
        "/opt/lobwerk/bin/FIRE.wav",
        "/opt/lobwerk/bin//REDHIT.WAV",
        "/srv/t\xE9st/BLUEGUN.WAV",
        "GREENHIT.WAV",
        "",
    };
    SoundRecorder recorder;
    for (const std::string& p : paths) platform::CurrentSoundDevice().Play(p);
    EXPECT_EQ(recorder.Paths(), paths);
    recorder.Clear();
    EXPECT_TRUE(recorder.Paths().empty());
    platform::CurrentSoundDevice().Play(paths[0]);
    EXPECT_EQ(recorder.Paths(), std::vector<std::string>{paths[0]});
}

}  // namespace
