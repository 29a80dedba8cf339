// The real device playing a cue from the program's own folder, when that folder's name is no
// valid text: the path must reach the open call as the file system's bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "SoundTestSupport.h"
#include "Wave.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

fs::path scratch;

// A loud alert nothing else plays: heard instead of the cue, it shows that the cue was not found.
const std::vector<std::int16_t> kAlert = Steady(-7000, 0.2);

struct Folder {
    const char* name;
    const char* bytes;  // the folder's name on disk
    bool throughLink;   // started through a link in another folder, as an installed program is
};

void PrintTo(const Folder& f, std::ostream* out) {
    *out << f.name;
}

class ProgramFolder : public testing::TestWithParam<Folder> {};

TEST_P(ProgramFolder, CuesPlayFromItWhateverItsName) {
    const fs::path folder = scratch / GetParam().name / GetParam().bytes;
    fs::create_directories(folder);
    fs::copy_file(LOBWERK_FOLDER_PROBE, folder / "probe");
    fs::permissions(folder / "probe", fs::perms::owner_all);
    fs::copy_file(fs::path(LOBWERK_SOUND_DIR) / "NEGATIVE.WAV", folder / "NEGATIVE.WAV");
    fs::path start = folder / "probe";
    if (GetParam().throughLink) {
        fs::create_directories(scratch / GetParam().name / "bin");
        start = scratch / GetParam().name / "bin" / "probe";
        fs::create_symlink(fs::relative(folder / "probe", start.parent_path()), start);
    }

    const fs::path output = scratch / GetParam().name / "output.raw";
    const fs::path soundDir = scratch / GetParam().name / "sounddir";
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    const std::string command = "'" + start.string() + "' NEGATIVE '" + soundDir.string() + "'";
    FILE* probe = ::popen(command.c_str(), "w");
    ASSERT_NE(probe, nullptr);

    std::string why;
    const std::optional<Wave> cue = ReadWave((folder / "NEGATIVE.WAV").string(), &why);
    ASSERT_TRUE(cue.has_value()) << why;
    Recording heard(output.string());
    const bool played =
        heard.WaitUntil([&] { return heard.FindPlayed(cue->samples, 0).has_value(); });
    ::pclose(probe);

    std::ifstream in(soundDir, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), folder.string() + "/");
    EXPECT_TRUE(played) << (heard.FindPlayed(kAlert, 0) ? "the alert played instead of the cue"
                                                        : "nothing was played");
}

INSTANTIATE_TEST_SUITE_P(
    , ProgramFolder,
    testing::Values(Folder{"Latin1", "caf\xe9", false}, Folder{"NoText", "\xff\xfe\x80", false},
                    Folder{"Utf8", "caf\xc3\xa9", false}, Folder{"Latin1Link", "caf\xe9", true}),
    [](const testing::TestParamInfo<Folder>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    scratch = FreshScratchFolder("folder");
    const fs::path theme = scratch / "theme";
    fs::create_directories(theme / "sounds/freedesktop/stereo");
    if (!soundgen::WriteWave((theme / "sounds/freedesktop/stereo/dialog-warning.oga").string(),
                             kAlert, kRate)) {
        return 1;
    }
    UseDiskDriver(scratch / "unused.raw", theme);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const int result = RUN_ALL_TESTS();
    fs::remove_all(scratch);
    return result;
}
