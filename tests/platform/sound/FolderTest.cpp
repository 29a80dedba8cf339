// The real device playing a cue from the program's own folder, when that folder's name is no
// valid text: the path must reach the open call as the file system's bytes; and when the cue
// file there is cut short.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Puts the probe and the game's NEGATIVE cue, cut to `cueBytes` unless that is 0, into the
// folder `f` names, starts the probe there (through a link if asked) to play NEGATIVE, and waits
// until `done` holds for what it played; `happened` tells whether it did. Returns the sound folder
// the probe found.
std::string PlayFromFolder(const Folder& f, std::size_t cueBytes,
                           const std::function<bool(const Recording&)>& done, bool* happened) {
    const fs::path folder = scratch / f.name / f.bytes;
    fs::create_directories(folder);
    fs::copy_file(LOBWERK_FOLDER_PROBE, folder / "probe");
    fs::permissions(folder / "probe", fs::perms::owner_all);
    fs::copy_file(fs::path(LOBWERK_SOUND_DIR) / "NEGATIVE.WAV", folder / "NEGATIVE.WAV");
    if (cueBytes != 0) fs::resize_file(folder / "NEGATIVE.WAV", cueBytes);
    fs::path start = folder / "probe";
    if (f.throughLink) {
        fs::create_directories(scratch / f.name / "bin");
        start = scratch / f.name / "bin" / "probe";
        fs::create_symlink(fs::relative(folder / "probe", start.parent_path()), start);
    }

    const fs::path output = scratch / f.name / "output.raw";
    const fs::path soundDir = scratch / f.name / "sounddir";
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    const std::string command = "'" + start.string() + "' NEGATIVE '" + soundDir.string() + "'";
    FILE* probe = ::popen(command.c_str(), "w");
    if (probe == nullptr) {
        ADD_FAILURE() << "cannot start " << command;
        return "";
    }
    Recording heard(output.string());
    *happened = heard.WaitUntil([&] { return done(heard); });
    ::pclose(probe);
    std::ifstream in(soundDir, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProgramFolder : public testing::TestWithParam<Folder> {};

TEST_P(ProgramFolder, CuesPlayFromItWhateverItsName) {
    const fs::path folder = scratch / GetParam().name / GetParam().bytes;
    std::string why;
    const std::optional<Wave> cue =
        ReadWave((fs::path(LOBWERK_SOUND_DIR) / "NEGATIVE.WAV").string(), &why);
    ASSERT_TRUE(cue.has_value()) << why;
    bool played = false;
    bool alert = false;
    const std::string soundDir = PlayFromFolder(
        GetParam(), 0,
        [&](const Recording& heard) {
            alert = heard.FindPlayed(kAlert, 0).has_value();
            return heard.FindPlayed(cue->samples, 0).has_value();
        },
        &played);
    EXPECT_EQ(soundDir, folder.string() + "/");
    EXPECT_TRUE(played) << (alert ? "the alert played instead of the cue" : "nothing was played");
}

INSTANTIATE_TEST_SUITE_P(
    , ProgramFolder,
    testing::Values(Folder{"Latin1", "caf\xe9", false}, Folder{"NoText", "\xff\xfe\x80", false},
                    Folder{"Utf8", "caf\xc3\xa9", false}, Folder{"Latin1Link", "caf\xe9", true}),
    [](const testing::TestParamInfo<Folder>& info) { return std::string(info.param.name); });

// The game's NEGATIVE cue cut short after its header still decodes, to a few samples of silence;
// the alert must sound instead, as for any cue that cannot be played.
TEST(CueCutShort, PlaysTheAlertInstead) {
    bool alerted = false;
    PlayFromFolder(
        Folder{"CutShort", "game", false}, 60,  // the 44-byte header and 16 bytes of samples
        [](const Recording& heard) { return heard.FindPlayed(kAlert, 0).has_value(); }, &alerted);
    EXPECT_TRUE(alerted) << "the cut cue did not bring the alert";
}

}  // namespace

int main(int argc, char** argv) {
    return RunSoundTests(argc, argv, "folder", scratch, [] {
        const fs::path theme = scratch / "theme";
        if (!WriteThemeAlert(theme, kAlert)) return false;
        UseDiskDriver(scratch / "unused.raw", theme);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return true;
    });
}
