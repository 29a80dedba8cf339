// Finding cue files whose names differ in letter case, and where the desktop's alert lives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "platform/SoundLookup.h"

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

TEST(ThemeAlert, LooksForTheWarningInEveryDataFolderBeforeTheBell) {
    const std::string stereo = "/sounds/freedesktop/stereo/";
    struct Case {
        const char* dataDirs;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"", {"/usr/local/share", "/usr/share"}},
        {"/opt/share/:/home/u/.local/share", {"/opt/share", "/home/u/.local/share"}},
        {"::/only::", {"/only"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataDirs);
        std::vector<std::string> expected;
        for (const char* name : {"dialog-warning.oga", "bell.oga"}) {
            for (const std::string& folder : c.folders) expected.push_back(folder + stereo + name);
        }
        EXPECT_EQ(platform::ThemeAlertCandidates(c.dataDirs), expected);
    }
}

}  // namespace
