// The real device, heard through SDL's disk audio driver: it writes the mixed output to a file
// instead of a sound card, and faster than real time.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "Wave.h"
#include "platform/sound/Sound.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

// This process's scratch folder (several test processes run at once) and what main saw before
// any sound was played.
fs::path scratch;
struct sigaction sigintAtStart;

// The stand-in for the desktop's warning sound, put where the sound theme would keep it.
const std::vector<std::int16_t> kThemeAlert = Steady(-5000, 0.2);

void Play(const fs::path& path) {
    platform::CurrentSoundDevice().Play(path.string());
}

class RealDevice : public testing::Test {
protected:
    void SetUp() override {
        // Whatever an earlier test in this process played must be over. Before the first cue of
        // the process the device is not open, and the driver has written nothing at all.
        output_.Pull();
        if (output_.Frames() > 0) {
            ASSERT_TRUE(output_.WaitForQuiet());
        }
        start_ = output_.Frames();
    }

    // Waits for `mono` to be played in full after the start of the test.
    void ExpectPlayed(const std::vector<std::int16_t>& mono) {
        EXPECT_TRUE(output_.WaitUntil([&] { return output_.FindPlayed(mono, start_).has_value(); }))
            << "the expected sound was not played; something "
            << (output_.SoundsAfter(start_) ? "else was" : "was not even");
    }

    Recording output_{(scratch / "output.raw").string()};
    std::size_t start_ = 0;
};

class GeneratedCue : public RealDevice, public testing::WithParamInterface<const char*> {};

TEST_P(GeneratedCue, PlaysSampleForSample) {
    const fs::path path = fs::path(LOBWERK_SOUND_DIR) / (std::string(GetParam()) + ".WAV");
    std::string why;
    const std::optional<Wave> wave = ReadWave(path.string(), &why);
    ASSERT_TRUE(wave.has_value()) << why;
    ASSERT_EQ(wave->rate, kRate);
    Play(path);
    ExpectPlayed(wave->samples);
}

INSTANTIATE_TEST_SUITE_P(, GeneratedCue,
                         testing::Values("NEGATIVE", "FIRE", "REDGUN", "BLUEGUN", "GREENHIT",
                                         "REDHIT", "BLUEHIT"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// However short, a complete file is a sound to play, never the alert: ten samples are a quarter
// of a millisecond.
TEST_F(RealDevice, PlaysACompleteCueOfTenSamples) {
    const std::vector<std::int16_t> tiny(10, -7000);
    WriteFixture((scratch / "TINY.WAV").string(), tiny);
    Play(scratch / "TINY.WAV");
    ExpectPlayed(tiny);
}

TEST_F(RealDevice, ANewCueCutsOffTheOneStillSounding) {
    constexpr std::int16_t kLong = 8000, kShort = -12000;
    const std::vector<std::int16_t> shortCue = Steady(kShort, 0.25);
    WriteFixture((scratch / "long.wav").string(), Steady(kLong, 4.0));
    WriteFixture((scratch / "short.wav").string(), shortCue);

    Play(scratch / "long.wav");
    ASSERT_TRUE(output_.WaitUntil([&] { return output_.FindSteady(kLong, start_).has_value(); }));
    Play(scratch / "short.wav");
    // Wait until the long cue, had it gone on, would have been heard to its end.
    std::optional<std::size_t> cut;
    ASSERT_TRUE(output_.WaitUntil([&] {
        cut = output_.FindSteady(kShort, start_);
        return cut && output_.Frames() > *cut + 5 * kRate;
    }));

    const std::vector<std::int16_t>& left = output_.Left();
    EXPECT_NEAR(left[*cut - 1], kLong, kTolerance) << "the long cue had stopped before the cut";
    const std::size_t shortEnd = *cut + shortCue.size();
    for (std::size_t i = *cut; i < shortEnd; ++i) {
        ASSERT_NEAR(left[i], kShort, kTolerance) << "frame " << i - *cut << " of the new cue";
    }
    for (std::size_t i = shortEnd; i < output_.Frames(); ++i) {
        ASSERT_EQ(left[i], 0) << "sound " << i - shortEnd << " frames after the new cue ended";
    }
}

TEST_F(RealDevice, FindsACueWhoseFileNameDiffersInLetterCase) {
    const std::vector<std::int16_t> cue = Steady(6000, 0.2);
    WriteFixture((scratch / "quiet.wav").string(), cue);
    Play(scratch / "QUIET.WAV");
    ExpectPlayed(cue);
}

TEST_F(RealDevice, PlaysACueOfAFewMillisecondsInFull) {
    const std::vector<std::int16_t> cue = Steady(7000, 0.006);
    WriteFixture((scratch / "click.wav").string(), cue);
    Play(scratch / "click.wav");
    ExpectPlayed(cue);
}

TEST_F(RealDevice, LeavesCtrlCAndTheVideoSubsystemAlone) {
    const std::vector<std::int16_t> cue = Steady(4000, 0.2);
    WriteFixture((scratch / "any.wav").string(), cue);
    Play(scratch / "any.wav");
    ExpectPlayed(cue);  // by now the device has opened the audio system

    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, sigintAtStart.sa_handler) << "Ctrl-C no longer ends the program";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// Each case leaves the cue unplayable in its own way; the theme's alert must sound instead.
struct BrokenCue {
    const char* name;
    void (*make)(const fs::path& cue);
};

void PrintTo(const BrokenCue& c, std::ostream* out) {
    *out << c.name;
}

class UnplayableCue : public RealDevice, public testing::WithParamInterface<BrokenCue> {};

TEST_P(UnplayableCue, PlaysTheDesktopAlertInstead) {
    const fs::path cue = scratch / GetParam().name / "CUE.WAV";
    fs::create_directories(cue.parent_path());
    GetParam().make(cue);
    Play(cue);
    ExpectPlayed(kThemeAlert);
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    , UnplayableCue,
    testing::Values(
        BrokenCue{"Missing", [](const fs::path&) {}},
        BrokenCue{"MissingFolder", [](const fs::path& cue) { fs::remove(cue.parent_path()); }},
        BrokenCue{"Empty", [](const fs::path& cue) { Write(cue, ""); }},
        BrokenCue{"Text", [](const fs::path& cue) { Write(cue, "not a sound at all\n"); }},
        BrokenCue{"HeaderOnly",
                  [](const fs::path& cue) {
                      const std::vector<std::uint8_t> wave =
                          soundgen::EncodeWave(Steady(1, 1.0), kRate);
                      Write(cue, std::string(wave.begin(), wave.begin() + 30));
                  }},
        // A header that promises more samples than the file holds, and 16 bytes of them: the
        // decoder takes it, but there is nothing to hear.
        BrokenCue{"CutShortAfterItsHeader",
                  [](const fs::path& cue) {
                      const std::vector<std::uint8_t> wave =
                          soundgen::EncodeWave(Steady(3000, 0.3), kRate);
                      Write(cue, std::string(wave.begin(), wave.begin() + 60));
                  }},
        // A third of the samples left: the decoder would play that third.
        BrokenCue{"CutAmongItsSamples",
                  [](const fs::path& cue) {
                      const std::vector<std::uint8_t> wave =
                          soundgen::EncodeWave(Steady(3000, 0.3), kRate);
                      Write(cue, std::string(wave.begin(), wave.begin() + 44 + wave.size() / 3));
                  }},
        BrokenCue{"NoSamples", [](const fs::path& cue) { WriteFixture(cue.string(), {}); }},
        BrokenCue{"Folder", [](const fs::path& cue) { fs::create_directory(cue); }},
        BrokenCue{"Pipe", [](const fs::path& cue) { ::mkfifo(cue.c_str(), 0600); }},
        // A well-formed wave file of some three minutes: too large to be a cue.
        BrokenCue{"TooLarge",
                  [](const fs::path& cue) { WriteFixture(cue.string(), Steady(3000, 200.0)); }}),
    [](const testing::TestParamInfo<BrokenCue>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
    return RunSoundTests(argc, argv, "disk", scratch, [] {
        const fs::path theme = scratch / "theme";
        if (!WriteThemeAlert(theme, kThemeAlert)) return false;
        UseDiskDriver(scratch / "output.raw", theme);
        // Relative data folders, each holding a decoy alert, come first; the rules say to ignore
        // them, as they name whatever lies under the current directory.
        for (const char* decoy : {"relative-home", "relative-dirs"}) {
            if (!WriteThemeAlert(scratch / decoy, Steady(9000, 0.2))) return false;
        }
        fs::current_path(scratch);
        setenv("XDG_DATA_HOME", "relative-home", 1);
        setenv("XDG_DATA_DIRS", ("relative-dirs:" + theme.string()).c_str(), 1);
        sigaction(SIGINT, nullptr, &sigintAtStart);
        return true;
    });
}
