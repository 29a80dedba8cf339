// The real device while opening the audio output is slow: SDL's disk driver writes into a named
// pipe, and opening a pipe for writing waits until someone opens it for reading.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundTone.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

fs::path scratch;

TEST(DeviceStillOpening, CuesReturnAtOnceAndOnlyTheNewestPlaysOnceItIsOpen) {
    constexpr std::int16_t kSuperseded = 7000;
    const std::string first = (scratch / "first.wav").string();
    const std::string missing = (scratch / "MISSING.WAV").string();
    WriteFixture(first, Steady(kSuperseded, 0.5));

    const bool returned = ReturnsWithin(
        [first, missing] {
            platform::CurrentSoundDevice().Play(first);
            platform::CurrentSoundDevice().Play(missing);
        },
        std::chrono::seconds(2));
    // Opening the reading end lets the device finish opening, whatever happened above.
    Recording output = Recording::OfPipe(scratch / "output.pipe");
    ASSERT_TRUE(output.Opened());
    ASSERT_TRUE(returned) << "a cue waited for the audio device to open";

    // No sound theme here, so the missing cue brings the program's own beep.
    const std::vector<std::int16_t> beep = platform::AlertTone(kRate, 2);
    std::vector<std::int16_t> beepLeft;
    for (std::size_t i = 0; i < beep.size(); i += 2) beepLeft.push_back(beep[i]);
    EXPECT_TRUE(output.WaitUntil([&] { return output.FindPlayed(beepLeft, 0).has_value(); }))
        << "the beep did not play";
    EXPECT_EQ(output.FindSteady(kSuperseded, 0), std::nullopt) << "the superseded cue played";
}

}  // namespace

int main(int argc, char** argv) {
    return RunSoundTests(argc, argv, "opening", scratch,
                         [] { return UseDiskDriverIntoPipe(scratch); });
}
