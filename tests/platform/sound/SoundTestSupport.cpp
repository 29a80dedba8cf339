/*
 * Lets the sound tests hear what the device plays: SDL's disk audio driver is pointed at a file or
 * a named pipe through environment variables, and the raw samples it writes are read back and
 * searched. RunSoundTests makes the scratch folder, then runs the preparation, then the tests,
 * because the variables must be set before the device opens. A Recording learns of new samples
 * only through Pull, which WaitUntil repeats, and its Find methods look at what has been pulled so
 * far. A listener closes pipe ends that a test left open, since they would block the driver at
 * exit.
 */
#include "SoundTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <thread>

#include "Wave.h"

namespace soundtest {
namespace {

// Little-endian: the bytes 44 AC 00 00 give 44100. The top byte is widened to unsigned before its
// shift, because as a plain int a value of 128 or more would run into the sign bit. The caller
// makes sure that four bytes are there.
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

bool TagAt(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

bool Near(int played, int expected) {
    return std::abs(played - expected) <= kTolerance;
}

}  // namespace

std::optional<Wave> ReadWave(const std::string& path, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot open " + path;
        return std::nullopt;
    }
    const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    // The length is tested first, so that both tag checks and the size read below stay inside the
    // buffer.
    if (b.size() < 12 || !TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE")) {
        *why = "no RIFF/WAVE header";
        return std::nullopt;
    }
    // The RIFF size leaves out its own tag and size field, 8 bytes together: a file of 144 bytes
    // must say 136.
    if (Get32(b, 4) != b.size() - 8) {
        *why = "RIFF size " + std::to_string(Get32(b, 4)) + " for a file of " +
               std::to_string(b.size()) + " bytes";
        return std::nullopt;
    }
    Wave wave;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Get32(b, at + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees that body is not past the end, so this subtraction cannot
        // wrap, whereas adding a huge size to body might.
        if (size > b.size() - body) {
            *why = "a chunk runs past the end of the file";
            return std::nullopt;
        }
        if (TagAt(b, at, "fmt ")) {
            if (size < 16) {
                *why = "format block too short";
                return std::nullopt;
            }
            wave.format = Get16(b, body);
            wave.channels = Get16(b, body + 2);
            wave.rate = static_cast<int>(Get32(b, body + 4));
            const std::uint32_t byteRate = Get32(b, body + 8);
            const int blockAlign = Get16(b, body + 12);
            wave.bits = Get16(b, body + 14);
            // For mono 16-bit sound at 44100 Hz the block is 2 bytes and the byte rate 88200.
            if (blockAlign != wave.channels * wave.bits / 8 ||
                byteRate != static_cast<std::uint32_t>(wave.rate * blockAlign)) {
                *why = "byte rate or block alignment disagree with the format";
                return std::nullopt;
            }
            haveFormat = true;
        } else if (TagAt(b, at, "data")) {
            if (!haveFormat || wave.bits != 16) {
                *why = "data before a 16-bit format block";
                return std::nullopt;
            }
            // Nothing may follow the samples, not even another chunk. An even size keeps the
            // two-byte steps below inside the chunk.
            if (body + size != b.size() || size % 2 != 0) {
                *why = "data chunk does not end the file on a whole sample";
                return std::nullopt;
            }
            for (std::size_t i = body; i < body + size; i += 2) {
                wave.samples.push_back(static_cast<std::int16_t>(Get16(b, i)));
            }
            return wave;
        }
        // RIFF chunks start at even offsets, so an odd size is followed by a pad byte: a chunk at
        // 12 with 5 bytes has its body at 20, and the next one starts at 26.
        at = body + size + (size & 1);
    }
    *why = "no data chunk";
    return std::nullopt;
}

std::vector<std::int16_t> Steady(std::int16_t level, double seconds) {
    // A part of a frame is dropped; half a second gives 22050 samples.
    return std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kRate), level);
}

void WriteFixture(const std::string& path, const std::vector<std::int16_t>& samples) {
    // A failed assertion returns from this function only. The test is marked as failed, but its
    // caller carries on.
    ASSERT_TRUE(soundgen::WriteWave(path, samples, kRate)) << "cannot write " << path;
}

bool ReturnsWithin(std::function<void()> work, std::chrono::milliseconds limit) {
    // Shared with the thread, because after a timeout this function returns while the work still
    // runs and has yet to set the promise. For the same reason, whatever the work refers to must
    // outlive the call.
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> done = finished->get_future();
    std::thread([work = std::move(work), finished] {
        work();
        finished->set_value();
    }).detach();
    // A future taken from a promise does not wait when it is destroyed, as one from std::async
    // would, so a hanging call cannot hold up the return.
    return done.wait_for(limit) == std::future_status::ready;
}

std::filesystem::path FreshScratchFolder(const std::string& purpose) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("lobwerk-" + purpose + "-" + std::to_string(::getpid()));
    // Process ids come round again, so a folder left by an earlier run may bear this name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<int> PipeReadEndsIn(const std::filesystem::path& folder) {
    std::vector<int> ends;
    std::error_code error;
    // The links under /proc/self/fd hold resolved paths, so the folder is resolved too; otherwise
    // a temporary folder reached through a symbolic link would match nothing.
    const std::filesystem::path within = std::filesystem::weakly_canonical(folder, error);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        struct stat info {};
        // This also drops the descriptor that the listing itself has open, which is a folder and
        // not a pipe.
        if (::fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode)) continue;
        const int flags = ::fcntl(fd, F_GETFL);
        // O_RDONLY is zero and cannot be tested as a bit, so the whole access mode is compared.
        // The audio driver's own write end is passed over here.
        if (flags < 0 || (flags & O_ACCMODE) != O_RDONLY) continue;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.parent_path() == within) ends.push_back(fd);
    }
    return ends;
}

namespace {

// After each test, looks for read ends of the scratch folder's pipes still open: a test that
// left one would hang the program at exit (see PipeReadEndsIn). It fails by name instead, and
// the ends are closed so that the program ends.
class PipeReadEndsCheck : public testing::EmptyTestEventListener {
public:
    explicit PipeReadEndsCheck(const std::filesystem::path& scratch) : scratch_(scratch) {}
    bool Failed() const { return failed_; }

    void OnTestEnd(const testing::TestInfo& test) override {
        const std::vector<int> ends = PipeReadEndsIn(scratch_);
        if (ends.empty()) return;
        std::fprintf(stderr,
                     "[  FAILED  ] %s.%s left %zu read end(s) of a pipe in %s open: the disk "
                     "audio driver's last write at exit would wait for ever\n",
                     test.test_suite_name(), test.name(), ends.size(), scratch_.c_str());
        for (const int fd : ends) ::close(fd);
        // Stays set for the rest of the run: one test that leaves an end open fails the program
        // even if the later ones do not.
        failed_ = true;
    }

private:
    std::filesystem::path scratch_;
    bool failed_ = false;
};

}  // namespace

int RunSoundTests(int argc, char** argv, const std::string& purpose, std::filesystem::path& scratch,
                  const std::function<bool()>& prepare) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    // Set before prepare runs, so that prepare can already use the folder through the caller's
    // variable.
    scratch = FreshScratchFolder(purpose);
    if (prepare && !prepare()) return 1;
    auto* const check = new PipeReadEndsCheck(scratch);  // the listener list owns it
    testing::UnitTest::GetInstance()->listeners().Append(check);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(scratch);
    // The framework's own result knows nothing of pipe ends left open, so the listener is asked as
    // well. It still exists here, as the framework keeps its listeners after the run.
    return check->Failed() ? 1 : result;
}

bool WriteThemeAlert(const std::filesystem::path& dataFolder,
                     const std::vector<std::int16_t>& alert) {
    const std::filesystem::path folder = dataFolder / "sounds/freedesktop/stereo";
    std::filesystem::create_directories(folder);
    // SDL_mixer knows a file by its contents, so a wave file can stand in for the Ogg alert.
    return soundgen::WriteWave((folder / "dialog-warning.oga").string(), alert, kRate);
}

bool UseDiskDriverIntoPipe(const std::filesystem::path& scratch) {
    if (::mkfifo((scratch / "output.pipe").c_str(), 0600) != 0) return false;
    UseDiskDriver(scratch / "output.pipe", scratch / "no-theme");
    // The audio thread keeps writing into the pipe until the process ends.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

void UseDiskDriver(const std::filesystem::path& output, const std::filesystem::path& dataFolder) {
    // The final 1 in these calls replaces a value the user's environment already has, so a
    // developer's own theme or audio driver does not get into the test.
    setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
    setenv("XDG_DATA_DIRS", dataFolder.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    // Milliseconds between 1024-frame buffers, where real time would be 23.
    setenv("SDL_DISKAUDIODELAY", "2", 1);
}

std::size_t ThreadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task :
         std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// The task folder is read while threads come and go, and a thread that ends as the folder is read
// can hide the one after it: a count is believed only once a second reading a little later says
// the same.
bool ThreadCountFallsTo(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        // Fewer threads than asked for will do, since one that was counted earlier may have ended
        // too.
        if (ThreadCount() <= count) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (ThreadCount() <= count) return true;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool LibraryLoaded(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.rfind('/');
        // Compares only as many characters as the name has, so version digits after it do not
        // matter. Mappings without a path have no slash and are skipped.
        if (slash != std::string::npos && line.compare(slash + 1, name.size(), name) == 0)
            return true;
    }
    return false;
}

Recording::Recording(std::string filePath) : path_(std::move(filePath)) {}

Recording::Recording(int pipeFd) : fd_(pipeFd), ownsFd_(pipeFd >= 0) {}

Recording Recording::OfPipe(const std::filesystem::path& path) {
    // Without O_NONBLOCK the open would wait for a writer, and a read from an empty pipe would
    // wait for data. O_CLOEXEC keeps a started program from inheriting the read end and holding it
    // open.
    return Recording(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
}

Recording::~Recording() {
    if (ownsFd_) ::close(fd_);
}

void Recording::Pull() {
    if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), O_RDONLY);
        if (fd_ < 0) return;  // the device has not opened its output yet
        ownsFd_ = true;
    }
    std::uint8_t buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        // Zero is the present end of a growing file or a pipe without a writer, and a negative
        // result is mostly an empty pipe. The position is kept, so the next call goes on from
        // here.
        if (got <= 0) break;
        partial_.insert(partial_.end(), buffer, buffer + got);
    }
    // A read can stop in the middle of a frame of 4 bytes: of 10 bytes, 8 are taken now and 2 wait
    // for the next call.
    const std::size_t whole = partial_.size() / 4 * 4;
    for (std::size_t i = 0; i < whole; i += 4) {
        left_.push_back(static_cast<std::int16_t>(partial_[i] | (partial_[i + 1] << 8)));
        right_.push_back(static_cast<std::int16_t>(partial_[i + 2] | (partial_[i + 3] << 8)));
    }
    partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(whole));
}

bool Recording::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Pulling comes before asking, so done sees the newest frames and is asked at least once,
        // even with a limit of zero.
        Pull();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool Recording::WaitForQuiet(std::size_t frames) {
    return WaitUntil([&] {
        // The count is tested first, because stepping back further than the recording is long
        // would leave the vector. Too short a recording is not yet quiet.
        return Frames() >= frames &&
               std::all_of(left_.end() - static_cast<std::ptrdiff_t>(frames), left_.end(),
                           [](std::int16_t s) { return s == 0; });
    });
}

std::optional<std::size_t> Recording::FindSteady(std::int16_t level, std::size_t from) const {
    constexpr std::size_t kRun = kRate / 1000;
    std::size_t run = 0;
    for (std::size_t i = from; i < left_.size(); ++i) {
        run = Near(left_[i], level) ? run + 1 : 0;
        // The run is counted up to and including i: with 44 frames to a millisecond, a run
        // completed at frame 143 began at frame 100.
        if (run == kRun) return i + 1 - kRun;
    }
    return std::nullopt;
}

std::optional<std::size_t> Recording::FindPlayed(const std::vector<std::int16_t>& mono,
                                                 std::size_t from) const {
    // Line up the first clearly audible sample of each; conversion may zero the faintest ones,
    // so allow the start to shift by a few frames either way.
    constexpr int kAudible = 64;
    constexpr int kSlack = 4;
    auto loud = [](std::int16_t s) { return std::abs(s) >= kAudible; };
    const auto first = std::find_if(mono.begin(), mono.end(), loud);
    if (first == mono.end()) return std::nullopt;
    const auto heard =
        std::find_if(left_.begin() + static_cast<std::ptrdiff_t>(std::min(from, left_.size())),
                     left_.end(), loud);
    if (heard == left_.end()) return std::nullopt;
    const auto lead = static_cast<long>(first - mono.begin());
    const auto at = static_cast<long>(heard - left_.begin());
    for (long shift = -kSlack; shift <= kSlack; ++shift) {
        // If the sound's first audible sample is its 10th and the recording's is at 500, starts
        // from 486 to 494 are tried. Only the first audible place after from is looked at, so
        // another sound heard earlier makes the search find nothing.
        const long start = at - lead + shift;
        if (start < static_cast<long>(from)) continue;
        // Later shifts would need even more frames, so there is no point in trying them.
        if (static_cast<std::size_t>(start) + mono.size() > left_.size()) return std::nullopt;
        bool same = true;
        for (std::size_t i = 0; i < mono.size() && same; ++i) {
            const std::size_t frame = static_cast<std::size_t>(start) + i;
            same = Near(left_[frame], mono[i]) && left_[frame] == right_[frame];
        }
        if (same) return static_cast<std::size_t>(start);
    }
    return std::nullopt;
}

bool Recording::SoundsAfter(std::size_t from) const {
    return std::any_of(left_.begin() + static_cast<std::ptrdiff_t>(std::min(from, left_.size())),
                       left_.end(), [](std::int16_t s) { return s != 0; });
}

}  // namespace soundtest
