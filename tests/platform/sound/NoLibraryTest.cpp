// The real device where the sound libraries cannot be loaded whole: not installed, or too old to
// have every function the device calls. The game then stays silent, as without a sound card.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "SoundTestSupport.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundSdl.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

fs::path scratch;

struct Libraries {
    const char* name;
    const char* sdl;
    const char* mixer;
};

void PrintTo(const Libraries& c, std::ostream* out) {
    *out << c.name;
}

// Plays cues where the libraries are `c`'s, after getting the device ready first as the program
// does at its first frame if `prepared`, then ends the process: with status 0 when the game
// stayed silent and nothing waited, tried again or spoke, else 1 with the reasons on stderr.
[[noreturn]] void PlayCuesWith(const Libraries& c, bool prepared) {
    const fs::path output =
        scratch / (std::string(c.name) + (prepared ? "-prepared" : "")) / "output.raw";
    fs::create_directories(output.parent_path());
    UseDiskDriver(output, scratch / "no-theme");
    platform::UseSoundLibraries(c.sdl, c.mixer);
    const std::size_t threadsBefore = ThreadCount();
    const fs::path said = scratch / c.name / "stderr";
    const int savedStderr = ::dup(2);
    const int sink = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(sink, 2);

    const std::string cue = std::string(LOBWERK_SOUND_DIR) + "/FIRE.WAV";
    std::string failures;
    if (prepared) {
        if (!ReturnsWithin([] { platform::PrepareSound(); }, std::chrono::seconds(2)))
            failures += "getting ready waited\n";
        if (!ThreadCountFallsTo(threadsBefore)) failures += "the device is still getting ready\n";
    }
    if (!ReturnsWithin(
            [cue] {
                for (int i = 0; i < 50; ++i) platform::CurrentSoundDevice().Play(cue);
            },
            std::chrono::seconds(2))) {
        failures += "a cue waited\n";
    }
    if (!ThreadCountFallsTo(threadsBefore)) failures += "the device is still trying\n";
    for (int i = 0; i < 20; ++i) platform::CurrentSoundDevice().Play(cue);
    if (ThreadCount() != threadsBefore) failures += "a later cue tried again\n";
    if (LibraryLoaded("libSDL2")) failures += "a sound library stayed loaded\n";
    if (fs::exists(output)) failures += "the audio output was opened\n";

    ::dup2(savedStderr, 2);
    std::ifstream in(said);
    const std::string words{std::istreambuf_iterator<char>(in), {}};
    if (!words.empty()) failures += "said on stderr: " + words + "\n";
    std::fputs(failures.c_str(), stderr);
    std::exit(failures.empty() ? 0 : 1);
}

// The libraries, and whether the device is made ready first, as at the program's first frame.
class UnloadableLibraries : public testing::TestWithParam<std::tuple<Libraries, bool>> {};

TEST_P(UnloadableLibraries, LeaveTheGameSilentAndCuesReturnAtOnce) {
    // The device gives up for the life of its process, so each case plays in a process of its own.
    EXPECT_EXIT(PlayCuesWith(std::get<0>(GetParam()), std::get<1>(GetParam())),
                testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    , UnloadableLibraries,
    testing::Combine(
        testing::Values(Libraries{"NoSdl", "libLobwerkNoSuchLibrary.so.0", platform::kMixerLibrary},
                        Libraries{"NoMixer", platform::kSdlLibrary, "libLobwerkNoSuchLibrary.so.0"},
                        // A library by the mixer's name that lacks the mixer's functions.
                        Libraries{"MixerWithoutItsFunctions", platform::kSdlLibrary,
                                  platform::kSdlLibrary}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<Libraries, bool>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_ReadiedAtTheFirstFrame" : "_FirstCue");
    });

}  // namespace

int main(int argc, char** argv) {
    return RunSoundTests(argc, argv, "nolibrary", scratch);
}
