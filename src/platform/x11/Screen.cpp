/*
 * Gathers the facts of the X screen through blocking xcb requests, each reply awaited in turn.
 * MeasureXScreen finds the default screen, lets MeasureMonitor fill in the size and monitor name,
 * and hands the text from RootResources to XftDpi for the logical DPI. All that is kept is copied
 * out of the replies before the connection closes.
 */
#include "platform/x11/Screen.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>
#if LOBWERK_HAVE_XCB_RANDR
#include <xcb/randr.h>
#endif

namespace platform {

namespace {

std::string RootResources(xcb_connection_t* connection, xcb_window_t root) {
    // The length counts 32-bit units, so at most 256 KiB of text is read.
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return {};
    const char* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    // The property's bytes need not end in a zero, so the length is passed along.
    return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// The primary monitor, or else the first; the whole X screen when RandR cannot tell.
void MeasureMonitor(xcb_connection_t* connection, xcb_screen_t* screen, ScreenFacts& facts) {
    // Set first, so that the early returns below leave the whole screen's size standing.
    facts.width = screen->width_in_pixels;
    facts.height = screen->height_in_pixels;
#if LOBWERK_HAVE_XCB_RANDR
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present) return;
    std::unique_ptr<xcb_randr_get_monitors_reply_t, decltype(&std::free)> reply(
        xcb_randr_get_monitors_reply(connection,
                                     xcb_randr_get_monitors(connection, screen->root, 1), nullptr),
        &std::free);
    if (!reply) return;
    bool found = false;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        // With monitors A, B (primary) and C, A is taken, then B replaces it and the loop ends;
        // with no primary, A stays.
        if (found && !it.data->primary) continue;
        facts.width = it.data->width;
        facts.height = it.data->height;
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> name(
            xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, it.data->name),
                                    nullptr),
            &std::free);
        if (name) {
            facts.name.assign(xcb_get_atom_name_name(name.get()),
                              static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
        }
        found = true;
        if (it.data->primary) break;
    }
#else
    (void)connection;
#endif
}

}  // namespace

std::optional<ScreenFacts> MeasureXScreen() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, and that one must be released too.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    ScreenFacts measured;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // For a display such as :0.1 screenNumber is 1, so one step is taken.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (it.rem) {
        MeasureMonitor(connection, it.data, measured);
        measured.logicalDpi = XftDpi(RootResources(connection, it.data->root));
    }
    xcb_disconnect(connection);
    return measured;
}

}  // namespace platform
