#pragma once
// Shared by the sound tests: reading wave files strictly, writing small fixture sounds, and
// watching the samples SDL's disk audio driver writes while the real device plays.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace soundtest {

struct Wave {
    int format = 0;  // 1 for PCM
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

// Reads a RIFF/WAVE file and checks that its sizes agree with the file: the RIFF size, a PCM
// format block, a data chunk that ends the file, consistent byte rate and block alignment.
// On failure returns nothing and puts the reason in `why`.
std::optional<Wave> ReadWave(const std::string& path, std::string* why);

// A new, empty folder for this process alone under the temporary folder: test programs run side
// by side. Named after `purpose` and the process.
std::filesystem::path FreshScratchFolder(const std::string& purpose);

// Sends the real device's output through SDL's disk driver into `output` (a file or a named
// pipe), about ten times faster than real time, and makes `dataFolder` the only place to look for
// the desktop's alert sound (as the personal data folder and the only system one). Must come
// before the device opens.
void UseDiskDriver(const std::filesystem::path& output, const std::filesystem::path& dataFolder);

// The rate the real device is opened at, and the rate of every fixture.
constexpr int kRate = 44100;

// The main of a sound test program: the test framework's start and, unless only the list of
// tests is wanted, a fresh scratch folder in `scratch` (see FreshScratchFolder) and `prepare`,
// which sets up what the tests need before any of them runs (false ends the run with status 1).
// The folder goes once the tests have run.
int RunSoundTests(int argc, char** argv, const std::string& purpose, std::filesystem::path& scratch,
                  const std::function<bool()>& prepare = {});

// Puts `alert` where the desktop's sound theme under `dataFolder` keeps its warning sound.
bool WriteThemeAlert(const std::filesystem::path& dataFolder,
                     const std::vector<std::int16_t>& alert);

// Sends the real device's output into a named pipe in `scratch` that nobody reads, so that the
// device opens and then blocks on its first write (see UseDiskDriver; there is no alert sound).
bool UseDiskDriverIntoPipe(const std::filesystem::path& scratch);

// A mono fixture holding one level for `seconds`. Fixtures of different levels are easy to tell
// apart in the mixed output, and from any real sound.
std::vector<std::int16_t> Steady(std::int16_t level, double seconds);

// Writes a mono 16-bit wave file at kRate; fails the current test if it cannot.
void WriteFixture(const std::string& path, const std::vector<std::int16_t>& samples);

// Runs `work` on a thread of its own and tells whether it finished within `limit`. A call that
// hangs is left behind (it dies with the process), so the test fails instead of hanging.
bool ReturnsWithin(std::function<void()> work, std::chrono::milliseconds limit);

// How many threads this process has now.
std::size_t ThreadCount();

// Waits (a few seconds at most) until the process is down to `count` threads.
bool ThreadCountFallsTo(std::size_t count);

// Whether a library whose file name starts with `name` (say "libSDL2-2.0.so") is loaded in this
// process now, as the process's own memory map lists it.
bool LibraryLoaded(const std::string& name);

// SDL converts a mono file to the stereo device through floating point, so a played sample may
// differ from the file's by a unit or so.
constexpr int kTolerance = 2;

// The read ends of named pipes in `folder` that this process has open now. While a process holds
// the read end of the pipe that its own disk audio driver writes into, the driver's last write at
// exit waits for ever instead of failing.
std::vector<int> PipeReadEndsIn(const std::filesystem::path& folder);

// What SDL's disk audio driver has written: 16-bit stereo frames at kRate, read from a file that
// grows (it may not exist yet) or from a pipe opened without blocking. The recording owns the
// pipe's read end and closes it when it goes, so that the driver's writes then fail.
class Recording {
public:
    explicit Recording(std::string filePath);
    // Takes `pipeFd`, a read end opened without blocking, and closes it when it goes.
    explicit Recording(int pipeFd);
    // Opens the read end of the named pipe at `path` without blocking; see Opened().
    static Recording OfPipe(const std::filesystem::path& path);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Whether a pipe recording got its read end.
    bool Opened() const { return fd_ >= 0; }

    // Takes in whatever has been written since the last call.
    void Pull();

    std::size_t Frames() const { return left_.size(); }
    const std::vector<std::int16_t>& Left() const { return left_; }

    // Pulls about every millisecond until `done` holds or `limit` has passed; returns done().
    bool WaitUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(5));

    // Waits until the last `frames` frames written are all silent.
    bool WaitForQuiet(std::size_t frames = kRate / 5);

    // The first frame at or after `from` that starts a run of frames holding `level` (within
    // kTolerance) for a millisecond or more, which no passing waveform does.
    std::optional<std::size_t> FindSteady(std::int16_t level, std::size_t from) const;

    // Where `mono` starts playing, in full and on both channels alike, at or after `from`;
    // nothing while it has not (yet) been written out whole.
    std::optional<std::size_t> FindPlayed(const std::vector<std::int16_t>& mono,
                                          std::size_t from) const;

    // Whether any frame at or after `from` is not silent.
    bool SoundsAfter(std::size_t from) const;

private:
    std::string path_;
    int fd_ = -1;
    bool ownsFd_ = false;
    std::vector<std::uint8_t> partial_;
    std::vector<std::int16_t> left_;
    std::vector<std::int16_t> right_;
};

}  // namespace soundtest
