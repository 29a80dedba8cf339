// Presses keys on the X display through XTest and watches, through DAMAGE, when the X server
// draws into one window in answer.
//
//     key_probe keys WINDOW PRESSES KEYSYM...
//         Presses the keys in turn (each pressed and released at once), waiting between presses
//         until the window has been still for a while. One line a press:
//         "first_ms=... last_ms=..." from the press to the first and to the last drawing of its
//         answer.
//     key_probe cpu WINDOW PID PRESSES KEYSYM
//         The same for one key, and with it the CPU time the process PID spent from the press
//         until the window was still again. One line a press: "cpu_ms=... last_ms=...".
//     key_probe still WINDOW MS
//         Waits, at most 60 s, until the window has drawn nothing for MS milliseconds.
//     key_probe frames WINDOW PID SECONDS
//         Counts for SECONDS the frames the window draws (drawings at least 4 ms after the last
//         one counted: a frame of 64 a second comes as a few drawings at once) and the CPU time
//         of the process PID meanwhile. One line: "frames=... cpu_ms=... seconds=...".
//
// Keysyms are given in hexadecimal (0xff51 is Left). The window must hold the keyboard focus.
// Exits non-zero when the display has no XTest or DAMAGE, a press draws nothing within 5 s, or
// the window does not come to rest.
#include <dirent.h>
#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The window is taken as still once it has drawn nothing for this long; a press whose answer
// has not begun within kFirstDrawing counts as lost.
constexpr auto kStill = std::chrono::milliseconds(150);
constexpr auto kFirstDrawing = std::chrono::seconds(5);
constexpr auto kLongestAnswer = std::chrono::seconds(20);

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

class Display {
public:
    bool Open(xcb_window_t window,
              xcb_damage_report_level_t level = XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES) {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return Fail("no X display");
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(c_, &xcb_test_id);
        if (!test || !test->present) return Fail("the X server has no XTest extension");
        damageExt_ = xcb_get_extension_data(c_, &xcb_damage_id);
        if (!damageExt_ || !damageExt_->present)
            return Fail("the X server has no DAMAGE extension");
        std::free(xcb_damage_query_version_reply(
            c_, xcb_damage_query_version(c_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        damage_ = xcb_generate_id(c_);
        xcb_void_cookie_t made = xcb_damage_create_checked(c_, damage_, window, level);
        if (xcb_generic_error_t* e = xcb_request_check(c_, made)) {
            std::free(e);
            return Fail("no such window");
        }
        return true;
    }
    ~Display() {
        if (c_) xcb_disconnect(c_);
    }

    xcb_keycode_t Keycode(uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, static_cast<uint8_t>(count)),
            nullptr);
        if (!map) return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        const int per = map->keysyms_per_keycode;
        xcb_keycode_t found = 0;
        for (int k = 0; k < count && !found; ++k) {
            for (int s = 0; s < per; ++s) {
                if (syms[k * per + s] == keysym) {
                    found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
                    break;
                }
            }
        }
        std::free(map);
        return found;
    }

    // Waits until the window has drawn nothing for kStill, at most `limit`; true when it drew
    // meanwhile, and then `last` is when it last did.
    bool WaitStill(Clock::duration limit, Clock::time_point* last = nullptr,
                   Clock::duration still = kStill, bool* rested = nullptr) {
        const Clock::time_point end = Clock::now() + limit;
        Clock::time_point quietSince = Clock::now();
        bool drew = false;
        if (rested) *rested = false;
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (now - quietSince >= still) {
                if (rested) *rested = true;
                return drew;
            }
            if (now >= end) return drew;
            if (Drawn(std::min(end, quietSince + still))) {
                const Clock::time_point at = Clock::now();
                if (last) *last = at;
                drew = true;
                quietSince = at;
            }
            if (xcb_connection_has_error(c_)) return drew;
        }
    }

    // Waits until the window draws or `until` passes; true when it drew.
    bool Drawn(Clock::time_point until) {
        for (;;) {
            while (xcb_generic_event_t* ev = xcb_poll_for_event(c_)) {
                const bool drawing =
                    (ev->response_type & 0x7f) == damageExt_->first_event + XCB_DAMAGE_NOTIFY;
                std::free(ev);
                if (drawing) {
                    // Drain what came with it, so the time is that of the latest report.
                    while (xcb_generic_event_t* more = xcb_poll_for_queued_event(c_))
                        std::free(more);
                    return true;
                }
            }
            if (xcb_connection_has_error(c_)) return false;
            const Clock::time_point now = Clock::now();
            if (now >= until) return false;
            pollfd x{xcb_get_file_descriptor(c_), POLLIN, 0};
            const int ms = static_cast<int>(Ms(until - now)) + 1;
            poll(&x, 1, ms);
        }
    }

    // The frames drawn until `end`: with a report at each first drawing after a subtract.
    long Frames(Clock::time_point end) {
        long frames = 0;
        Clock::time_point last = Clock::now() - std::chrono::seconds(1);
        while (Clock::now() < end) {
            if (!Drawn(end)) continue;
            const Clock::time_point now = Clock::now();
            if (now - last >= std::chrono::milliseconds(4)) {
                ++frames;
                last = now;
            }
            xcb_damage_subtract(c_, damage_, XCB_NONE, XCB_NONE);
            xcb_flush(c_);
            if (xcb_connection_has_error(c_)) return -1;
        }
        return frames;
    }

    // Presses and releases the key at once: a key held past the server's repeat delay would
    // repeat, and a slow answer must not turn one press into several.
    Clock::time_point Press(xcb_keycode_t key) {
        xcb_test_fake_input(c_, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        const Clock::time_point sent = Clock::now();
        xcb_flush(c_);
        return sent;
    }

private:
    bool Fail(const char* why) {
        std::fprintf(stderr, "key_probe: %s\n", why);
        return false;
    }
    xcb_connection_t* c_ = nullptr;
    const xcb_query_extension_reply_t* damageExt_ = nullptr;
    xcb_damage_damage_t damage_ = 0;
};

// The CPU time all threads of a process have run, in nanoseconds.
long long CpuNs(long pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return -1;
    long long sum = 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream stat(tasks + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        if (stat >> ns) sum += ns;
    }
    closedir(dir);
    return sum;
}

int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s keys WINDOW PRESSES KEYSYM...\n"
                 "       %s cpu WINDOW PID PRESSES KEYSYM\n"
                 "       %s still WINDOW MS\n"
                 "       %s frames WINDOW PID SECONDS\n",
                 self, self, self, self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "still") {
        const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
        Display x;
        if (!x.Open(window)) return 1;
        bool rested = false;
        x.WaitStill(std::chrono::seconds(60), nullptr,
                    std::chrono::milliseconds(std::atoi(argv[3])), &rested);
        if (!rested) std::fprintf(stderr, "key_probe: the window kept drawing for 60 s\n");
        return rested ? 0 : 1;
    }
    if (argc == 5 && std::string(argv[1]) == "frames") {
        const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
        const long pid = std::strtol(argv[3], nullptr, 10);
        const double seconds = std::atof(argv[4]);
        Display x;
        if (!x.Open(window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY)) return 1;
        const long long before = CpuNs(pid);
        if (before < 0) {
            std::fprintf(stderr, "key_probe: no process %ld\n", pid);
            return 1;
        }
        const Clock::time_point start = Clock::now();
        const long frames = x.Frames(start + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(seconds)));
        const long long after = CpuNs(pid);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        if (frames < 0 || after < 0) {
            std::fprintf(stderr, "key_probe: the display or the process %ld has gone\n", pid);
            return 1;
        }
        std::printf("frames=%ld cpu_ms=%.3f seconds=%.3f\n", frames, (after - before) / 1e6, took);
        return 0;
    }
    if (argc < 5) return Usage(argv[0]);
    const std::string mode = argv[1];
    const bool cpu = mode == "cpu";
    if (!cpu && mode != "keys") return Usage(argv[0]);
    if (cpu && argc != 6) return Usage(argv[0]);
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    const long pid = cpu ? std::strtol(argv[3], nullptr, 10) : 0;
    const int presses = std::atoi(argv[cpu ? 4 : 3]);
    Display x;
    if (!x.Open(window)) return 1;
    std::vector<xcb_keycode_t> keys;
    for (int i = cpu ? 5 : 4; i < argc; ++i) {
        const auto sym = static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 16));
        const xcb_keycode_t key = x.Keycode(sym);
        if (!key) {
            std::fprintf(stderr, "key_probe: no key gives the keysym %s\n", argv[i]);
            return 1;
        }
        keys.push_back(key);
    }
    if (cpu && CpuNs(pid) < 0) {
        std::fprintf(stderr, "key_probe: no process %ld\n", pid);
        return 1;
    }
    // Whatever the window was drawing before the first press is over first.
    x.WaitStill(kLongestAnswer);
    for (int i = 0; i < presses; ++i) {
        const long long before = cpu ? CpuNs(pid) : 0;
        const Clock::time_point sent = x.Press(keys[static_cast<size_t>(i) % keys.size()]);
        if (!x.Drawn(sent + kFirstDrawing)) {
            std::fprintf(stderr, "key_probe: press %d drew nothing within 5 s\n", i + 1);
            return 1;
        }
        const Clock::time_point first = Clock::now();
        Clock::time_point last = first;
        x.WaitStill(kLongestAnswer, &last);
        if (cpu) {
            const long long after = CpuNs(pid);
            if (after < 0) {
                std::fprintf(stderr, "key_probe: the process %ld has ended\n", pid);
                return 1;
            }
            std::printf("cpu_ms=%.3f last_ms=%.3f\n", (after - before) / 1e6, Ms(last - sent));
        } else {
            std::printf("first_ms=%.3f last_ms=%.3f\n", Ms(first - sent), Ms(last - sent));
        }
        std::fflush(stdout);
    }
    return 0;
}
