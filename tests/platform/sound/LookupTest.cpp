// Finding cue files whose names differ in letter case, the folder the cues are played from, and
// where the desktop's alert lives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "Wave.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundLookup.h"

namespace {

namespace fs = std::filesystem;
using platform::FindSoundFile;

class SoundFileLookup : public testing::Test {
protected:
    void SetUp() override {
        folder_ = soundtest::FreshScratchFolder("lookup");
        fs::create_directories(folder_ / "FOLDER.WAV");
        for (const char* name : {"EXACT.WAV", "lower.wav", "Mixed.Wav", "TWIN.WAV", "twin.wav"}) {
            std::ofstream(folder_ / name) << "x";
        }
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string In(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

TEST_F(SoundFileLookup, FindsTheFileExactlyOrIgnoringCase) {
    struct Case {
        const char* asked;
        std::optional<std::string> found;  // file name in the fixture folder
    };
    const Case cases[] = {
        {"EXACT.WAV", "EXACT.WAV"},
        {"LOWER.WAV", "lower.wav"},
        {"MIXED.WAV", "Mixed.Wav"},
        {"TWIN.WAV", "TWIN.WAV"},  // the exact name wins over a case-folded one
        {"Twin.Wav", "TWIN.WAV"},  // of two case-folded matches, the first in byte order
        {"MISSING.WAV", std::nullopt},
        {"LOWER.WA", std::nullopt},
        {"FOLDER.WAV", std::nullopt},  // a folder is no sound
        {"folder.wav", std::nullopt},
        {"NOFOLDER/EXACT.WAV", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const std::optional<std::string> found = FindSoundFile(In(c.asked));
        if (c.found) {
            EXPECT_EQ(found, In(*c.found));
        } else {
            EXPECT_EQ(found, std::nullopt);
        }
    }
}

TEST(SoundFileLookupEdges, EmptyPathOrFolderAloneFindsNothing) {
    EXPECT_EQ(FindSoundFile(""), std::nullopt);
    EXPECT_EQ(FindSoundFile(fs::temp_directory_path().string() + "/"), std::nullopt);
}

TEST(CueFolders, TheProgramsOwnFolderThenTheDataFolderFromIt) {
    using platform::CueFolders;
    using Folders = std::vector<std::string>;
    // Debian's games layout: the program in lib/games/lobwerk, the cues in share/games/lobwerk.
    EXPECT_EQ(CueFolders("/usr/lib/games/lobwerk", "../../../share/games/lobwerk"),
              (Folders{"/usr/lib/games/lobwerk", "/usr/share/games/lobwerk"}));
    EXPECT_EQ(CueFolders("/tmp/x/usr/lib/games/lobwerk", "../../../share/games/lobwerk/"),
              (Folders{"/tmp/x/usr/lib/games/lobwerk", "/tmp/x/usr/share/games/lobwerk"}));
    // The cues beside the program (the build tree, `cmake --install`): one folder.
    EXPECT_EQ(CueFolders("/opt/game/lib/lobwerk", ""), (Folders{"/opt/game/lib/lobwerk"}));
    EXPECT_EQ(CueFolders("/opt/game/lib/lobwerk", "."), (Folders{"/opt/game/lib/lobwerk"}));
    // A program at the root: no folder above it.
    EXPECT_EQ(CueFolders("/", "../share/games/lobwerk"), (Folders{"/", "/share/games/lobwerk"}));
}

// Where a cue is played from: the real file the device opens for the program's folder, the
// data folder compiled in and the cue's name, in an installed prefix laid out on disk.
class CueFolderChoice : public testing::Test {
protected:
    void SetUp() override { prefix_ = soundtest::FreshScratchFolder("cue-folder"); }
    void TearDown() override { fs::remove_all(prefix_); }

    fs::path Cues(const std::string& folder, std::initializer_list<const char*> names) const {
        fs::create_directories(prefix_ / folder);
        for (const char* name : names) std::ofstream(prefix_ / folder / name) << "x";
        return prefix_ / folder;
    }
    // The file NAME would be played from, for a program in PROGRAM with the cues installed in
    // ../../../share/games/lobwerk from it.
    std::optional<std::string> PlayedFrom(const std::string& program,
                                          const std::string& name) const {
        fs::create_directories(prefix_ / program);
        const std::string folder = platform::ChooseCueFolder(
            platform::CueFolders((prefix_ / program).string(), "../../../share/games/lobwerk"));
        return FindSoundFile(folder + platform::FolderSeparator() + name);
    }

    fs::path prefix_;
};

TEST_F(CueFolderChoice, TheGamesLayoutPlaysTheInstalledDataFolder) {
    const fs::path data = Cues("share/games/lobwerk", {"NEGATIVE.WAV", "FIRE.WAV"});
    EXPECT_EQ(PlayedFrom("lib/games/lobwerk", "NEGATIVE.WAV"), (data / "NEGATIVE.WAV").string());
    EXPECT_EQ(PlayedFrom("lib/games/lobwerk", "FIRE.WAV"), (data / "FIRE.WAV").string());
    // A cue missing there is missing: the alert plays.
    EXPECT_EQ(PlayedFrom("lib/games/lobwerk", "REDHIT.WAV"), std::nullopt);
}

TEST_F(CueFolderChoice, CuesBesideTheProgramComeFirst) {
    const fs::path beside = Cues("lib/games/lobwerk", {"negative.wav"});
    Cues("share/games/lobwerk", {"NEGATIVE.WAV", "FIRE.WAV"});
    EXPECT_EQ(PlayedFrom("lib/games/lobwerk", "NEGATIVE.WAV"), (beside / "negative.wav").string());
    // The folder is chosen as a whole: a cue missing beside the program is not mixed in from
    // the other.
    EXPECT_EQ(PlayedFrom("lib/games/lobwerk", "FIRE.WAV"), std::nullopt);
}

TEST_F(CueFolderChoice, NoCuesAnywhereMeansEveryCueIsMissing) {
    // What is no cue does not make a folder the cue folder: a folder named like one, or another
    // kind of file.
    fs::create_directories(prefix_ / "lib/games/lobwerk/NEGATIVE.WAV");
    Cues("share/games/lobwerk", {"README", "NEGATIVE.WAV.orig", ".wav"});
    EXPECT_EQ(platform::ChooseCueFolder(platform::CueFolders(
                  (prefix_ / "lib/games/lobwerk").string(), "../../../share/games/lobwerk")),
              (prefix_ / "lib/games/lobwerk").string());
    EXPECT_EQ(PlayedFrom("lib/games/lobwerk", "NEGATIVE.WAV"), std::nullopt);
    EXPECT_EQ(platform::ChooseCueFolder({}), "");
}

TEST(DataFolders, PersonalFirstThenTheSystemOnesWithRelativeEntriesIgnored) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* dataDirs;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {nullptr, "/home/u", nullptr, {"/home/u/.local/share", "/usr/local/share", "/usr/share"}},
        {"", "/home/u", "", {"/home/u/.local/share", "/usr/local/share", "/usr/share"}},
        {"/data/u/",
         "/home/u",
         "/opt/share/:/home/u/.local/share",
         {"/data/u", "/opt/share", "/home/u/.local/share"}},
        {nullptr, nullptr, "::/only::", {"/only"}},
        // A relative entry would search under the current directory: it is skipped.
        {"mine",
         "/home/u",
         "share:/usr/share:./sounds:../x",
         {"/home/u/.local/share", "/usr/share"}},
        {"mine", "home", "share", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.dataHome ? c.dataHome : "(unset)") << " | "
                                        << (c.home ? c.home : "(unset)") << " | "
                                        << (c.dataDirs ? c.dataDirs : "(unset)"));
        EXPECT_EQ(platform::DataFolders(c.dataHome, c.home, c.dataDirs), c.folders);
    }
}

TEST(ThemeAlert, LooksForTheWarningInEveryDataFolderBeforeTheBell) {
    const std::string stereo = "/sounds/freedesktop/stereo/";
    const std::vector<std::string> folders = {"/home/u/.local/share", "/usr/share"};
    std::vector<std::string> expected;
    for (const char* name : {"dialog-warning.oga", "bell.oga"}) {
        for (const std::string& folder : folders) expected.push_back(folder + stereo + name);
    }
    EXPECT_EQ(platform::ThemeAlertCandidates(folders), expected);
}

// What the device decodes: a regular file read through one descriptor, up to a limit.
class SoundFileReading : public testing::Test {
protected:
    void SetUp() override { folder_ = soundtest::FreshScratchFolder("reading"); }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Make(const std::string& name, std::size_t bytes) const {
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'w');
        return path;
    }

    fs::path folder_;
};

TEST_F(SoundFileReading, ReadsWholeFilesUpToTheLimitAndNothingLarger) {
    constexpr std::size_t kLimit = 100000;  // more than one read's worth
    struct Case {
        std::size_t size;
        bool read;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{kLimit, true}, Case{kLimit + 1, false},
                         Case{3 * kLimit, false}}) {
        SCOPED_TRACE(c.size);
        const auto contents = platform::ReadSoundFile(Make("cue.wav", c.size), kLimit);
        ASSERT_EQ(contents.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(contents->size(), c.size);
        }
    }
    EXPECT_EQ(platform::kMaxSoundFileBytes, 16u << 20);
}

TEST_F(SoundFileReading, GivesNothingAtOnceForWhatIsNoRegularFile) {
    const std::string fifo = (folder_ / "fifo.wav").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder_ / "folder.wav");
    fs::create_symlink(Make("real.wav", 10), folder_ / "link.wav");
    struct Case {
        std::string path;
        bool read;
    };
    const Case cases[] = {
        {fifo, false},         // nobody writes: a blocking open or read would wait for ever
        {"/dev/zero", false},  // endless
        {"/dev/null", false},
        {(folder_ / "folder.wav").string(), false},
        {(folder_ / "missing.wav").string(), false},
        {(folder_ / "link.wav").string(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Shared with the reading thread, which a blocking read would leave behind.
        auto contents = std::make_shared<std::optional<std::vector<std::uint8_t>>>();
        ASSERT_TRUE(soundtest::ReturnsWithin(
            [contents, path = c.path] { *contents = platform::ReadSoundFile(path); },
            std::chrono::seconds(5)))
            << "reading blocked";
        EXPECT_EQ(contents->has_value(), c.read);
    }
}

// A wave file as the cue generator writes it, with `extra` chunks put before its data chunk.
std::vector<std::uint8_t> WaveWith(std::size_t samples, const std::string& extra = "") {
    std::vector<std::uint8_t> wave =
        soundgen::EncodeWave(std::vector<std::int16_t>(samples, 7), 44100);
    wave.insert(wave.begin() + 36, extra.begin(), extra.end());  // after the format chunk
    return wave;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t keep) {
    bytes.resize(keep);
    return bytes;
}

TEST(SoundFileCompleteness, AWaveFileIsCompleteWhenItsDataChunkHoldsWhatItDeclares) {
    // A chunk of 3 bytes, padded to 4, and one that claims far more than the file holds.
    const std::string list("LIST\x03\0\0\0abc\0", 12);
    const std::string huge("junk\xff\xff\xff\x7f", 8);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool complete;
    };
    const Case cases[] = {
        {"ten samples", WaveWith(10), true},
        {"a second", WaveWith(44100), true},
        {"no samples", WaveWith(0), true},  // complete; the device finds nothing to play
        {"a padded chunk before the data", WaveWith(10, list), true},
        {"a chunk after the data",
         [] {
             std::vector<std::uint8_t> w = WaveWith(10);
             w.insert(w.end(), {'L', 'I', 'S', 'T', 0, 0, 0, 0});
             return w;
         }(),
         true},
        {"one sample short", Cut(WaveWith(10), 44 + 18), false},
        {"one byte short", Cut(WaveWith(10), 44 + 19), false},
        {"cut after its header", Cut(WaveWith(13230), 60), false},
        {"cut inside its header", Cut(WaveWith(10), 30), false},
        {"a chunk before the data that runs past the end", WaveWith(10, huge), false},
        {"no data chunk", Cut(WaveWith(10), 36), false},
        {"RIFF but not WAVE", Bytes(std::string("RIFF\4\0\0\0AVI ", 12)), false},
        // Whatever is no RIFF file is for the decoder to judge.
        {"an Ogg stream", Bytes("OggS and the rest"), true},
        {"text", Bytes("not a sound at all"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::SoundFileComplete(c.bytes), c.complete) << c.name;
    }
}

}  // namespace
