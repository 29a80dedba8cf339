// Starts a program on the X display and measures, from the exec, when its first frame reaches
// the screen, then what it holds in memory 2 s after the start, and ends it.
//
//     first_frame [--covers X,Y,W,H]... PROGRAM [ARGUMENTS...]
//
// Without --covers, the first frame is the first damage the X server reports on the root
// window. With them, it is the first moment the damage reported since the start covers every
// one of those rectangles of the screen: the window's own content (for the game the playfield
// and the status text), where the first damage may be the X server filling a window's
// background. Prints one line: "first_damage_ms=... first_frame_ms=... rss_kb=... threads=...".
// Run it on a display of its own, where nothing else draws.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ProcessStatus.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Rect {
    int x, y, w, h;
};

// What of the rectangles asked for has been drawn: one flag a pixel of each.
class Coverage {
public:
    void Add(Rect r) {
        parts_.push_back(r);
        drawn_.emplace_back(static_cast<size_t>(r.w) * r.h, false);
        left_ += static_cast<long>(r.w) * r.h;
    }
    bool Empty() const { return parts_.empty(); }
    // Marks a damaged rectangle; true once every pixel asked for is drawn.
    bool Damaged(Rect d) {
        for (size_t i = 0; i < parts_.size(); ++i) {
            const Rect& p = parts_[i];
            const int x0 = std::max(p.x, d.x), x1 = std::min(p.x + p.w, d.x + d.w);
            const int y0 = std::max(p.y, d.y), y1 = std::min(p.y + p.h, d.y + d.h);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    auto flag = drawn_[i][static_cast<size_t>(y - p.y) * p.w + (x - p.x)];
                    if (!flag) {
                        flag = true;
                        --left_;
                    }
                }
        }
        return left_ == 0;
    }

private:
    std::vector<Rect> parts_;
    std::vector<std::vector<bool>> drawn_;
    long left_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Coverage content;
    int first = 1;
    while (first + 1 < argc && std::string(argv[first]) == "--covers") {
        Rect r{};
        if (std::sscanf(argv[first + 1], "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) != 4 || r.w <= 0 ||
            r.h <= 0) {
            std::fprintf(stderr, "first_frame: --covers takes X,Y,W,H, not %s\n", argv[first + 1]);
            return 2;
        }
        content.Add(r);
        first += 2;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: %s [--covers X,Y,W,H]... PROGRAM [ARGUMENTS...]\n", argv[0]);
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
    // Every rectangle, where they are counted; otherwise one report is enough.
    xcb_damage_create(c, damage, root,
                      content.Empty() ? XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY
                                      : XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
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
        execvp(argv[first], argv + first);
        _exit(127);
    }
    // Waits at most 10 s for the first frame, so that a program that never draws ends the run.
    double damageMs = -1, firstMs = -1;
    pollfd x{xcb_get_file_descriptor(c), POLLIN, 0};
    while (firstMs < 0 && Clock::now() < start + std::chrono::seconds(10)) {
        xcb_generic_event_t* ev = xcb_poll_for_event(c);
        if (!ev) {
            if (xcb_connection_has_error(c)) break;
            poll(&x, 1, 100);
            continue;
        }
        if ((ev->response_type & 0x7f) == ext->first_event + XCB_DAMAGE_NOTIFY) {
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (damageMs < 0) damageMs = ms;
            const auto* d = reinterpret_cast<const xcb_damage_notify_event_t*>(ev);
            if (content.Empty() ||
                content.Damaged({d->area.x, d->area.y, d->area.width, d->area.height}))
                firstMs = ms;
        }
        std::free(ev);
    }
    std::this_thread::sleep_until(start + std::chrono::seconds(2));
    const long rss = StatusField(pid, "VmRSS");
    const long threads = StatusField(pid, "Threads");
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);
    std::printf("first_damage_ms=%.1f first_frame_ms=%.1f rss_kb=%ld threads=%ld\n", damageMs,
                firstMs, rss, threads);
    return firstMs < 0 ? 1 : 0;
}
