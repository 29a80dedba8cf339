// The recording sound device other tests put in place of the real one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundRecorder.h"
#include "platform/Sound.h"

namespace {

TEST(SoundRecorder, TakesTheDevicesPlaceWhileItLives) {
    // Taken before the recorder exists, so the last check compares against the device that was
    // current at the start.
    platform::SoundDevice* const real = &platform::CurrentSoundDevice();
    {
        SoundRecorder recorder;
        EXPECT_EQ(&platform::CurrentSoundDevice(), &recorder);
    }
    // The inner scope has ended, so the recorder's destructor has already run.
    EXPECT_EQ(&platform::CurrentSoundDevice(), real);
}

TEST(SoundRecorder, RecordsCueNamesInOrderUntilCleared) {
    SoundRecorder recorder;
    const std::string folder = std::string("/opt/lobwerk/bin") + platform::FolderSeparator();
    platform::CurrentSoundDevice().Play(folder + "NEGATIVE.WAV");
    platform::CurrentSoundDevice().Play(folder + "FIRE.WAV");
    platform::CurrentSoundDevice().Play(folder + "NEGATIVE.WAV");
    // NEGATIVE appears twice because repeats are kept, not merged.
    EXPECT_EQ(recorder.Cues(), (std::vector<std::string>{"NEGATIVE", "FIRE", "NEGATIVE"}));
    recorder.Clear();
    EXPECT_TRUE(recorder.Cues().empty());
    // Playing again after Clear shows that the recorder is still installed and that the list
    // restarts from empty.
    platform::CurrentSoundDevice().Play(folder + "REDHIT.WAV");
    EXPECT_EQ(recorder.Cues(), std::vector<std::string>{"REDHIT"});
}

TEST(SoundRecorder, NamesACueByItsFileNameWithoutTheWaveExtension) {
    struct Case {
        const char* path;
        const char* cue;
    };
    // Only a final extension counts, in either case: "/odd.WAV/REDGUN.wav" gives REDGUN despite
    // its folder's name. Another extension stays, and so does a bare ".WAV", which would otherwise
    // leave an empty name.
    const Case cases[] = {
        {"/opt/lobwerk/bin/BLUEGUN.WAV", "BLUEGUN"},
        {"GREENHIT.WAV", "GREENHIT"},
        {"/odd.WAV/REDGUN.wav", "REDGUN"},
        {"/opt/lobwerk/bin/BLUEHIT.MP3", "BLUEHIT.MP3"},
        {"/opt/lobwerk/bin/.WAV", ".WAV"},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps earlier cues out of the one-element comparison.
        SoundRecorder recorder;
        recorder.Play(c.path);
        EXPECT_EQ(recorder.Cues(), std::vector<std::string>{c.cue}) << c.path;
    }
}

}  // namespace
