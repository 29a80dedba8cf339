// Finding cue files whose names differ in letter case, and where the desktop's alert lives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "platform/sound/SoundLookup.h"

namespace {

namespace fs = std::filesystem;
using platform::FindSoundFile;

// Each test starts from a freshly made folder and leaves none behind. SetUp fills it with five
// one-byte files in differing letter case and one directory; the tests only ask for paths in it.
class SoundFileLookup : public testing::Test {
protected:
    void SetUp() override {
        folder_ = soundtest::FreshScratchFolder("lookup");
        // A directory with a cue's name: the lookup has to check what an entry is, not just what
        // it is called.
        fs::create_directories(folder_ / "FOLDER.WAV");
        // TWIN.WAV and twin.wav are two files only where the file system tells case apart;
        // elsewhere the second write would land in the first file.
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
    // LOWER.WA is lower.wav less its last letter, so matching on a mere prefix would show. A
    // folder that does not exist gives no result, like a missing file.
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
            // The whole path is compared, so the right name under another folder, or without one,
            // fails too.
            EXPECT_EQ(found, In(*c.found));
        } else {
            EXPECT_EQ(found, std::nullopt);
        }
    }
}

// The second path names an existing folder but ends in the separator, which leaves no file name to
// look for.
TEST(SoundFileLookupEdges, EmptyPathOrFolderAloneFindsNothing) {
    EXPECT_EQ(FindSoundFile(""), std::nullopt);
    EXPECT_EQ(FindSoundFile(fs::temp_directory_path().string() + "/"), std::nullopt);
}

// An unset and an empty variable count alike: the personal folder then comes from `home` with
// /.local/share added, the system ones from two defaults. A trailing slash is dropped, so /data/u/
// comes back as /data/u.
TEST(DataFolders, PersonalFirstThenTheSystemOnesWithRelativeEntriesIgnored) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* dataDirs;
        std::vector<std::string> folders;
    };
    // "::/only::" splits into four empty pieces and /only, and just the last survives. In the
    // final case "share" is set but relative: it is dropped without the defaults taking its place,
    // so the list stays empty.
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
        // Writing "(unset)" for null keeps it apart from an empty string in a failure's message.
        SCOPED_TRACE(testing::Message() << (c.dataHome ? c.dataHome : "(unset)") << " | "
                                        << (c.home ? c.home : "(unset)") << " | "
                                        << (c.dataDirs ? c.dataDirs : "(unset)"));
        EXPECT_EQ(platform::DataFolders(c.dataHome, c.home, c.dataDirs), c.folders);
    }
}

// The name is the outer loop: with two folders the order is warning, warning, bell, bell. A
// system-wide warning therefore comes before a personal bell.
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

    // Writing the same name again replaces the file, so the size cases can all use cue.wav.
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
    // The limit itself is still allowed and one byte more is refused. An empty file gives an empty
    // vector, which is not the same as no result.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{kLimit, true}, Case{kLimit + 1, false},
                         Case{3 * kLimit, false}}) {
        SCOPED_TRACE(c.size);
        const auto contents = platform::ReadSoundFile(Make("cue.wav", c.size), kLimit);
        // ASSERT rather than EXPECT, because the size check below looks into the optional.
        ASSERT_EQ(contents.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(contents->size(), c.size);
        }
    }
    EXPECT_EQ(platform::kMaxSoundFileBytes, 16u << 20);
}

TEST_F(SoundFileReading, GivesNothingAtOnceForWhatIsNoRegularFile) {
    const std::string fifo = (folder_ / "fifo.wav").string();
    // Without the pipe the path would merely be missing, and its case would pass without testing a
    // blocking open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder_ / "folder.wav");
    // The link leads to a regular file, so it must be followed and read.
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
        // The path is copied into the work as well, since a stuck thread would outlive this loop
        // and its cases.
        ASSERT_TRUE(soundtest::ReturnsWithin(
            [contents, path = c.path] { *contents = platform::ReadSoundFile(path); },
            std::chrono::seconds(5)))
            << "reading blocked";
        // Reached only after the reading thread has finished, so the two threads do not touch the
        // result at once.
        EXPECT_EQ(contents->has_value(), c.read);
    }
}

}  // namespace
