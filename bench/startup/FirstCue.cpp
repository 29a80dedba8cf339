// How long a cue takes from a key press to the audio output in the real program: the first cue,
// pressed a second after the start as a player's first key comes, and a later one. The program
// runs on the X display with SDL's disk driver, which writes a millisecond apart instead of a
// buffer's length, so that the figure is the program's own work and not the driver's wait. The
// key is the space bar, typed through the X server's test extension as a keyboard types it;
// before any game it is refused with the NEGATIVE cue.
//
//     first_cue PROGRAM SCRATCH_FOLDER
//
// Prints one line: "first_cue_ms=... later_cue_ms=... ready_ms=... rss_kb=... threads=...",
// where ready_ms is when the audio output opened, from the exec, and rss_kb and threads are what
// the program holds 2 s after the start, once the first cue has played. Run it on a display of
// its own, with a window manager.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "ProcessStatus.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The first line a command prints, or nothing.
std::string FirstLine(const std::string& command) {
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return "";
    char line[256] = {};
    const bool got = std::fgets(line, sizeof line, out) != nullptr;
    ::pclose(out);
    std::string text = got ? line : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The key code that types a space on this display's keyboard map, or 0.
xcb_keycode_t SpaceKey(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr);
    if (map == nullptr) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t found = 0;
    for (int i = 0; i < count && found == 0; ++i) {
        if (syms[i * map->keysyms_per_keycode] == 0x20)
            found = static_cast<xcb_keycode_t>(setup->min_keycode + i);
    }
    std::free(map);
    return found;
}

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

// Presses and releases `key` and waits for the cue to be heard (10 s at the most); milliseconds
// from the press, or -1.
double TimeCue(xcb_connection_t* c, xcb_keycode_t key, Output& output) {
    output.HeardSomething();  // what came before does not count
    const Clock::time_point start = Clock::now();
    xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    while (!output.HeardSomething()) {
        if (Clock::now() - start > std::chrono::seconds(10)) return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return MsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM SCRATCH_FOLDER\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "first_cue: no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_test_id);
    const xcb_keycode_t space = SpaceKey(c);
    if (!ext || !ext->present || space == 0) {
        std::fprintf(stderr, "first_cue: the X server cannot type a space\n");
        return 1;
    }
    const std::string output = std::string(argv[2]) + "/output.raw";
    ::unlink(output.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }
    // When the audio output opens: the disk driver creates its file then.
    std::atomic<double> readyMs{-1};
    std::atomic<bool> over{false};
    std::thread watch([&] {
        struct stat st {};
        while (!over && Clock::now() < start + std::chrono::seconds(10)) {
            if (::stat(output.c_str(), &st) == 0) {
                readyMs = MsSince(start);
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // The keys go where the focus is, as the window manager hands it to the new window.
    const std::string pidText = std::to_string(pid);
    const std::string window =
        FirstLine("timeout 10 xdotool search --sync --onlyvisible --pid " + pidText);
    if (!window.empty()) FirstLine("timeout 10 xdotool windowactivate --sync " + window);

    std::this_thread::sleep_until(start + std::chrono::seconds(1));
    Output heard(output);
    const double first = window.empty() ? -1 : TimeCue(c, space, heard);
    std::this_thread::sleep_until(start + std::chrono::seconds(2));
    const long rss = StatusField(pid, "VmRSS");
    const long threads = StatusField(pid, "Threads");
    std::this_thread::sleep_until(start + std::chrono::milliseconds(2500));  // the cue is over
    const double later = first < 0 ? -1 : TimeCue(c, space, heard);

    over = true;
    watch.join();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);
    ::unlink(output.c_str());
    std::printf("first_cue_ms=%.2f later_cue_ms=%.2f ready_ms=%.1f rss_kb=%ld threads=%ld\n", first,
                later, readyMs.load(), rss, threads);
    return first < 0 || later < 0 ? 1 : 0;
}
