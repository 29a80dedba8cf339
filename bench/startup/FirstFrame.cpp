// Starts a program on the X display and measures, from the exec, when its first frame reaches
// the screen (the first damage the X server reports on the root window), then what it holds in
// memory 2 s after the start, and ends it.
//
//     first_frame PROGRAM [ARGUMENTS...]
//
// Prints one line: "first_frame_ms=... rss_kb=... threads=...". Run it on a display of its
// own, where nothing else draws.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "ProcessStatus.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "first_frame: no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) {
        std::fprintf(stderr, "first_frame: the X server has no DAMAGE extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    // A new watch reports the whole screen once; that report is taken and cleared, with a round
    // trip, before the program starts.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) std::free(ev);
    xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) std::free(ev);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    // Waits at most 10 s for the first frame, so that a program that never draws ends the run.
    double firstMs = -1;
    pollfd x{xcb_get_file_descriptor(c), POLLIN, 0};
    while (firstMs < 0 && Clock::now() < start + std::chrono::seconds(10)) {
        xcb_generic_event_t* ev = xcb_poll_for_event(c);
        if (!ev) {
            if (xcb_connection_has_error(c)) break;
            poll(&x, 1, 100);
            continue;
        }
        if ((ev->response_type & 0x7f) == ext->first_event + XCB_DAMAGE_NOTIFY)
            firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::free(ev);
    }
    std::this_thread::sleep_until(start + std::chrono::seconds(2));
    const long rss = StatusField(pid, "VmRSS");
    const long threads = StatusField(pid, "Threads");
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);
    std::printf("first_frame_ms=%.1f rss_kb=%ld threads=%ld\n", firstMs, rss, threads);
    return firstMs < 0 ? 1 : 0;
}
