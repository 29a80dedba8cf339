// The real device in a program with the toolkit, as in the game: nothing of the audio system is
// loaded while the program runs its events before it shows a window; once the first window has
// drawn itself the device gets ready in the background without the window waiting for it, and
// the first cue plays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "SoundTestSupport.h"
#include "platform/Services.h"
#include "platform/sound/Sound.h"
#include "platform/window/Application.h"

namespace {

namespace fs = std::filesystem;
using namespace soundtest;

fs::path scratch;

bool SoundLibrariesLoaded() {
    return LibraryLoaded("libSDL2-2.0.so") || LibraryLoaded("libSDL2_mixer-2.0.so");
}

// A window that notes, at its first paint, whether the sound libraries were loaded already.
class Window : public QWidget {
public:
    int paints = 0;
    bool loadedAtFirstPaint = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (paints++ == 0) loadedAtFirstPaint = SoundLibrariesLoaded();
    }
};

// Ends the process with a message unless released within a generous bound: the user-interface
// thread stuck in the device's opening would otherwise hang the test for good.
class Watchdog {
public:
    explicit Watchdog(const char* what) {
        thread_ = std::thread([this, what] {
            std::unique_lock lock(mutex_);
            if (!released_.wait_for(lock, std::chrono::seconds(30), [this] { return done_; })) {
                std::fprintf(stderr, "%s\n", what);
                std::_Exit(1);
            }
        });
    }
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        released_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    std::thread thread_;
};

// Runs the events until `done` holds, 20 s at the most; returns done().
bool RunEventsUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < until) {
        platform::DoEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST(DeviceUnderTheToolkit, GetsReadyAfterTheFirstFrameWithoutTheWindowWaiting) {
    const std::size_t threadsBefore = ThreadCount();
    // The event loop runs for a while before any window, as it does while the game starts.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
        platform::DoEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ThreadCount(), threadsBefore) << "the device started before any frame";
    EXPECT_FALSE(SoundLibrariesLoaded()) << "a sound library is loaded before any frame";

    // The audio output is a pipe nobody reads yet: opening it waits until someone does, so the
    // device cannot finish getting ready while the window shows and runs its events.
    Watchdog watchdog("the window waited for the audio output to open");
    Window window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(RunEventsUntil([&] { return window.paints > 0; })) << "the window never drew";
    EXPECT_FALSE(window.loadedAtFirstPaint) << "the sound libraries came before the first frame";
    EXPECT_TRUE(RunEventsUntil([] {
        return LibraryLoaded("libSDL2-2.0.so") && LibraryLoaded("libSDL2_mixer-2.0.so");
    })) << "no cue yet, and the sound libraries were not loaded after the first frame";
    EXPECT_GT(ThreadCount(), threadsBefore) << "the device is not getting ready";
    // The window goes on drawing while the device is still opening.
    const int paintsBefore = window.paints;
    window.update();
    EXPECT_TRUE(RunEventsUntil([&] { return window.paints > paintsBefore; }));

    const fs::path cue = fs::path(LOBWERK_SOUND_DIR) / "REDGUN.WAV";
    std::string why;
    const std::optional<Wave> wave = ReadWave(cue.string(), &why);
    ASSERT_TRUE(wave.has_value()) << why;
    ASSERT_TRUE(ReturnsWithin([&] { platform::CurrentSoundDevice().Play(cue.string()); },
                              std::chrono::seconds(2)))
        << "the first cue waited for the audio system";
    Recording output = Recording::OfPipe(scratch / "output.pipe");
    ASSERT_TRUE(output.Opened());
    EXPECT_TRUE(output.WaitUntil([&] { return output.FindPlayed(wave->samples, 0).has_value(); }))
        << "the first cue did not play";
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<platform::Application> app;
    return RunSoundTests(argc, argv, "firstcue", scratch, [&] {
        if (!UseDiskDriverIntoPipe(scratch)) return false;
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<platform::Application>(argc, argv);
        return true;
    });
}
