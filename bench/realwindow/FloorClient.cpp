// The floor under the game's cost while a shell flies: a window that gets, 64 times a second,
// the three small pictures a flight step changes (8 x 8 for the shell, 120 x 20 for the
// position readout, 40 x 30 for a tank and its barrel) and nothing else. Whatever the game
// spends beyond this client, in CPU or in page faults, is its own.
//
//     floor_client [SECONDS]
//
// Runs for SECONDS (default 60) or until it is ended.
#include <signal.h>
#include <time.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

volatile sig_atomic_t stop = 0;
void Stop(int) {
    stop = 1;
}

constexpr long kPeriodNs = 15625000;  // 1/64 s

struct Piece {
    uint16_t width, height;
    int16_t x, y;
    std::vector<uint8_t> pixels;
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    signal(SIGTERM, Stop);
    signal(SIGINT, Stop);
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "floor_client: no X display\n");
        return 1;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    const xcb_screen_t* screen = it.data;
    int bitsPerPixel = 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == screen->root_depth) bitsPerPixel = f.data->bits_per_pixel;
    }
    if (bitsPerPixel != 32 && bitsPerPixel != 16 && bitsPerPixel != 24) {
        std::fprintf(stderr, "floor_client: no pixmap format for depth %d\n", screen->root_depth);
        return 1;
    }
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(c, screen->root_depth, window, screen->root, 0, 0, 800, 600, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    xcb_map_window(c, window);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);

    // Rows padded to 32 bits, as the server expects them.
    Piece pieces[] = {{8, 8, 400, 60, {}}, {120, 20, 650, 540, {}}, {40, 30, 100, 400, {}}};
    for (Piece& p : pieces) {
        const size_t row = (static_cast<size_t>(p.width) * bitsPerPixel / 8 + 3) / 4 * 4;
        p.pixels.assign(row * p.height, 0x80);
    }

    timespec due{};
    clock_gettime(CLOCK_MONOTONIC, &due);
    const long frames = static_cast<long>(seconds * 64);
    for (long frame = 0; frame < frames && !stop; ++frame) {
        for (const Piece& p : pieces) {
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, p.width, p.height, p.x, p.y, 0,
                          screen->root_depth, static_cast<uint32_t>(p.pixels.size()),
                          p.pixels.data());
        }
        xcb_flush(c);
        if (xcb_connection_has_error(c)) {
            std::fprintf(stderr, "floor_client: the X connection broke\n");
            return 1;
        }
        // Events are not asked for, but the server's errors would pile up unread.
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) std::free(ev);
        due.tv_nsec += kPeriodNs;
        if (due.tv_nsec >= 1000000000L) {
            due.tv_nsec -= 1000000000L;
            ++due.tv_sec;
        }
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) != 0 && !stop) {
        }
    }
    xcb_disconnect(c);
    return 0;
}
