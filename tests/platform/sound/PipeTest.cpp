// The sound tests that record the disk audio driver through a named pipe: the process holds the
// pipe's write end (the driver) and, while it records, the read end. Left open, the read end makes
// the driver's last write at exit wait for ever, and the test program never ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SoundTestSupport.h"
#include "platform/sound/Sound.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

fs::path scratch;

TEST(PipeRecording, ClosesItsReadEndSoThatTheWriterFailsInsteadOfWaiting) {
    const fs::path pipe = scratch / "closes.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    int writer = -1;
    {
        Recording output = Recording::OfPipe(pipe);
        ASSERT_TRUE(output.Opened());
        writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(writer, 0);
        EXPECT_EQ(PipeReadEndsIn(scratch).size(), 1u);
    }
    EXPECT_TRUE(PipeReadEndsIn(scratch).empty()) << "the recording left its read end open";
    const char byte = 0;
    std::signal(SIGPIPE, SIG_IGN);
    errno = 0;
    EXPECT_EQ(::write(writer, &byte, 1), -1);
    EXPECT_EQ(errno, EPIPE) << "a write into the pipe would wait instead of failing";
    ::close(writer);
}

// What a pipe-recording test program does, in a child: the disk driver writes into a pipe, a
// recording reads it for a while, then the recording goes and the program ends while the driver
// is still writing, once the pipe has filled (when a read end is still open). Returns how the
// child ended, or nothing while it has not ended within `limit` (it is then killed). With a read
// end left open, the sanitizer build's driver has a buffer still to flush at exit and waits for
// ever; the plain build's has none, and the first test is what shows it there.
std::optional<int> ProgramWithPipeRecordingEnds(std::chrono::seconds limit) {
    const pid_t child = ::fork();
    if (child == 0) {
        UseDiskDriverIntoPipe(scratch);
        // No sound theme, so a missing cue brings the beep and opens the device.
        platform::CurrentSoundDevice().Play((scratch / "MISSING.WAV").string());
        {
            Recording output = Recording::OfPipe(scratch / "output.pipe");
            if (!output.Opened() || !output.WaitUntil([&] { return output.Frames() > 0; })) {
                std::_Exit(3);
            }
            // The recording stops reading: the driver fills the pipe and waits on it.
            const std::vector<int> ends = PipeReadEndsIn(scratch);
            const int capacity = ends.empty() ? 0 : ::fcntl(ends[0], F_GETPIPE_SZ);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            int queued = 0;
            while (!ends.empty() && ::ioctl(ends[0], FIONREAD, &queued) == 0 && queued < capacity &&
                   std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        std::exit(0);  // the exit handlers, and the last flush of the driver's output, run
    }
    if (child < 0) return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(child, &status, WNOHANG) == child) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
}

TEST(PipeRecording, TheProgramEndsOnceItsRecordingHasGone) {
    const std::optional<int> status = ProgramWithPipeRecordingEnds(std::chrono::seconds(10));
    ASSERT_TRUE(status.has_value())
        << "the program did not end: its disk driver's last write into the pipe waits for ever, "
           "as when a read end is left open";
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << "3: the recording heard nothing";
}

}  // namespace

int main(int argc, char** argv) {
    return RunSoundTests(argc, argv, "pipe", scratch);
}
