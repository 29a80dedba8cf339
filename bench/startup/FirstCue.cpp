// How long a cue takes from Play to the audio output: the first cue of a program that has been
// running for a while, as a player's first key comes, and then a later cue on the same device.
// The output is SDL's disk driver, writing a millisecond apart instead of a buffer's length, so
// that the figure is the device's own work and not the driver's wait.
//
//     first_cue CUE.WAV SCRATCH_FOLDER
//
// Prints one line: "first_cue_ms=... later_cue_ms=...".
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Application.h"
#include "platform/Services.h"
#include "platform/Sound.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads the output as it grows; tells whether an audible sample has come since the last call.
class Output {
public:
    explicit Output(std::string path) : path_(std::move(path)) {}
    ~Output() {
        if (fd_ >= 0) ::close(fd_);
    }

    bool HeardSomething() {
        if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY);
        if (fd_ < 0) return false;
        bool heard = false;
        std::int16_t samples[8192];
        for (;;) {
            const ssize_t got = ::read(fd_, samples, sizeof samples);
            if (got <= 0) break;
            for (ssize_t i = 0; i < got / 2; ++i) heard = heard || std::abs(samples[i]) >= 64;
        }
        return heard;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// Plays `cue` and waits for it to be heard (10 s at the most); milliseconds, or -1.
double TimeCue(const std::string& cue, Output& output) {
    output.HeardSomething();  // what came before does not count
    const Clock::time_point start = Clock::now();
    platform::CurrentSoundDevice().Play(cue);
    while (!output.HeardSomething()) {
        if (Clock::now() - start > std::chrono::seconds(10)) return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string cue = argv[1];
    const std::string output = std::string(argv[2]) + "/output.raw";
    ::unlink(output.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::Application app(argc, argv);

    // Half a second of events, as a program runs before its first cue.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < until) {
        platform::DoEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Output heard(output);
    const double first = TimeCue(cue, heard);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the cue is over
    const double later = TimeCue(cue, heard);
    std::printf("first_cue_ms=%.2f later_cue_ms=%.2f\n", first, later);
    std::fflush(stdout);
    // The sound worker never ends; leave without waiting for it.
    std::_Exit(first < 0 || later < 0 ? 1 : 0);
}
