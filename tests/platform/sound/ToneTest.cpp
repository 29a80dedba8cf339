// The beep the program plays for a missing cue when the desktop has no alert sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/sound/SoundTone.h"

namespace {

TEST(AlertTone, IsAShortBeepThatStartsAndEndsQuietly) {
    struct Case {
        int rate, channels;
    };
    // Rates and channel counts differ, so a tone tied to one device format would fail.
    for (const Case c : {Case{44100, 2}, Case{48000, 1}, Case{22050, 6}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        const std::vector<std::int16_t> tone = platform::AlertTone(c.rate, c.channels);
        // A fifth of a second: 44100 Hz in stereo gives 8820 frames, or 17640 samples.
        ASSERT_EQ(tone.size(), static_cast<std::size_t>(c.rate / 5 * c.channels));

        int peak = 0;
        for (std::size_t i = 0; i < tone.size(); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(tone[i])));
            // Compares with the first sample of the same frame: in stereo, sample 7 with sample 6.
            EXPECT_EQ(tone[i], tone[i - i % c.channels]) << "channels differ at " << i;
        }
        EXPECT_GT(peak, 8000) << "too faint to notice";
        EXPECT_LT(peak, 32767);

        // A little over a tenth of a millisecond, in whole frames: 5 frames at 44100 Hz, so 10
        // stereo samples. The limit of 328 is about one hundredth of full scale.
        const std::size_t edge = static_cast<std::size_t>((c.rate / 10000 + 1) * c.channels);
        for (std::size_t i = 0; i < edge; ++i) {
            EXPECT_LT(std::abs(tone[i]), 328) << "clicks at the start";
            EXPECT_LT(std::abs(tone[tone.size() - 1 - i]), 328) << "clicks at the end";
        }
    }
}

TEST(AlertTone, NothingForAnImpossibleFormat) {
    EXPECT_TRUE(platform::AlertTone(0, 2).empty());
    EXPECT_TRUE(platform::AlertTone(44100, 0).empty());
}

}  // namespace
