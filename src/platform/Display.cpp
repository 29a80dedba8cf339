/*
 * Checks, before the toolkit starts, that a display answers, and picks a whole-number scale for
 * the window on an X screen. PrepareDisplay tries the X display first and a Wayland socket second,
 * and prints one line to stderr if neither will do. An X server that answers also yields the
 * screen's size, name and font resolution; these facts and the QT_* environment variables go
 * through DesktopScale and WholeScaleToForce, and the result is written back to the environment.
 * The environment is thus the channel to the toolkit, so the check has to run before the
 * application object is built.
 */
#include "platform/Display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLibraryInfo>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#if LOBWERK_HAVE_XCB
#include <xcb/xcb.h>
#if LOBWERK_HAVE_XCB_RANDR
#include <xcb/randr.h>
#endif
#endif

namespace platform {

namespace {

// An unset variable and an empty one look the same to the callers: both come back as an empty
// string.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Parses a whole decimal number; nothing for anything else (the toolkit ignores such values too).
std::optional<double> Number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so "1.5x" gives nothing rather than 1.5; "inf" and "nan"
    // parse but are turned away as not finite.
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A factor of 1.5 becomes 1 under Floor and RoundPreferFloor, 2 under Ceil and 2 by default; an
// empty or unknown policy takes the default too.
double Rounded(double factor, const std::string& policy) {
    if (policy == "PassThrough") return factor;
    if (policy == "Floor") return std::floor(factor);
    if (policy == "Ceil") return std::ceil(factor);
    if (policy == "RoundPreferFloor") {
        return factor - std::floor(factor) <= 0.5 ? std::floor(factor) : std::ceil(factor);
    }
    return std::round(factor);  // the policy the program sets: halves go up
}

// The factor QT_SCREEN_SCALE_FACTORS gives the screen: an entry with its name, or else the first
// entry without a name (the toolkit lists the primary screen first).
std::optional<double> ListedFactor(const std::string& list, const std::string& screenName) {
    // Kept back until the list ends, because a later entry carrying the screen's name takes
    // precedence: for a screen A, "1.5;A=2" gives 2.
    std::optional<double> byPlace;
    bool firstUnnamed = true;
    std::size_t start = 0;
    // The last entry ends at list.size(), which moves start one past it and ends the loop; an
    // empty list makes one pass with an empty entry and yields nothing.
    while (start <= list.size()) {
        std::size_t end = list.find_first_of(";,", start);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            // An empty or unreadable first entry still uses up the first place, so ";2" gives
            // nothing rather than 2.
            if (firstUnnamed && !entry.empty()) byPlace = Number(entry);
            firstUnnamed = false;
        } else if (!screenName.empty() && entry.substr(0, equals) == screenName) {
            // A matching name with an unreadable number does not end the search; later entries and
            // the unnamed one still count.
            if (auto named = Number(entry.substr(equals + 1))) return named;
        }
    }
    return byPlace;
}

}  // namespace

int XftDpi(const std::string& resources) {
    // The toolkit reads exactly this key, tab and all (xrdb writes it so), and a whole number.
    static const std::string kKey = "Xft.dpi:\t";
    std::size_t line = 0;
    while (line < resources.size()) {
        std::size_t end = resources.find('\n', line);
        if (end == std::string::npos) end = resources.size();
        // The key has to stand at the very start of a line, and the first line that has it
        // decides.
        if (resources.compare(line, kKey.size(), kKey) == 0) {
            const std::string value =
                resources.substr(line + kKey.size(), end - line - kKey.size());
            char* rest = nullptr;
            const long dpi = std::strtol(value.c_str(), &rest, 10);
            // Zero means no usable value: "192" gives 192, while "96.5" stops at the point and
            // gives 0, as do zero and negative numbers.
            return rest != value.c_str() && *rest == '\0' && dpi > 0 ? static_cast<int>(dpi) : 0;
        }
        line = end + 1;
    }
    return 0;
}

// Works out the scale the toolkit would reach by itself. The order of the tests is the order of
// precedence: a listed screen factor is multiplied in unrounded, and switched-off scaling leaves
// the global factor alone. Nothing is returned when physical resolution is asked for, and the
// caller then leaves the settings untouched.
std::optional<double> DesktopScale(const ScaleSettings& s) {
    const double global = Number(s.scaleFactor).value_or(1.0);
    if (auto listed = ListedFactor(s.screenScaleFactors, s.screenName)) return global * *listed;
    if (Number(s.enableHighDpi).value_or(1.0) <= 0) return global;
    if (Number(s.usePhysicalDpi).value_or(0.0) > 0) return std::nullopt;
    double dpi = 96;
    if (auto forced = Number(s.fontDpi)) {
        dpi = *forced;
    } else if (s.xftDpi > 0) {
        dpi = s.xftDpi;
    }
    // Only the part that comes from the resolution is rounded: 144 dpi gives 1.5, rounded to 2 by
    // default, and a global factor of 1.5 then makes 3.
    return global * Rounded(dpi / 96.0, s.roundingPolicy);
}

std::optional<int> WholeScaleToForce(double desktopScale, int width, int height) {
    constexpr double kSlack = 1e-6;
    if (desktopScale < 1 - kSlack) return std::nullopt;
    // The slack keeps a product such as 1.9999999 from being cut down to 1. The loop below stops
    // at 1 even when the layout is larger than the screen.
    int scale = static_cast<int>(std::floor(desktopScale + kSlack));
    while (scale > 1 && (kLayoutWidth * scale > width || kLayoutHeight * scale > height)) --scale;
    if (std::fabs(desktopScale - scale) < kSlack) return std::nullopt;
    return scale;
}

namespace {

constexpr auto kAnswerTime = std::chrono::seconds(5);
const char kHowToStart[] = "start lobwerk from a graphical desktop session";

// What a display that answered tells about the screen the window opens on.
struct ScreenFacts {
    int width = 0;
    int height = 0;
    // Stays empty when no monitor name could be read; ListedFactor then matches unnamed entries
    // only.
    std::string name;
    int xftDpi = 0;
};

#if LOBWERK_HAVE_XCB
std::string RootResources(xcb_connection_t* connection, xcb_window_t root) {
    // The length is counted in 32-bit units, so up to 256 KiB of the property is read in one
    // request.
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return {};
    const char* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    // The property's bytes carry no terminating zero, so the length has to come from the reply.
    return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// The primary monitor, or else the first; the whole X screen when RandR cannot tell.
void MeasureMonitor(xcb_connection_t* connection, xcb_screen_t* screen, ScreenFacts& facts) {
    // Set first, so that each early return below leaves the size of the whole X screen in place.
    facts.width = screen->width_in_pixels;
    facts.height = screen->height_in_pixels;
#if LOBWERK_HAVE_XCB_RANDR
    // This reply belongs to the connection's cache and must not be freed, unlike the replies held
    // in the unique_ptrs here.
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
        // The first monitor is taken provisionally; after it, only a primary one may replace it.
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

// Connects to the X display and measures its screen. A server that has stopped answering
// leaves the connection waiting for ever, so the attempt runs on a thread of its own and is
// given up after kAnswerTime (the thread is left behind: the program ends right after).
enum class XResult { Opened, Refused, Silent };

XResult TryX(ScreenFacts& facts) {
    // Shared with the thread, which may outlive this call after a timeout. For the same reason the
    // thread fills its own ScreenFacts and never touches the caller's.
    auto done = std::make_shared<std::promise<std::optional<ScreenFacts>>>();
    std::future<std::optional<ScreenFacts>> answer = done->get_future();
    std::thread([done] {
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
        // xcb_connect returns an object even on failure, and that too has to be released with
        // xcb_disconnect.
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            done->set_value(std::nullopt);
            return;
        }
        ScreenFacts measured;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Steps to the screen that the display name selects, for instance the second one for
        // ":0.1".
        for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
        if (it.rem) {
            MeasureMonitor(connection, it.data, measured);
            measured.xftDpi = XftDpi(RootResources(connection, it.data->root));
        }
        xcb_disconnect(connection);
        done->set_value(measured);
    }).detach();
    // A future taken from a promise does not wait in its destructor, so returning here really
    // abandons the attempt; one from std::async would block.
    if (answer.wait_for(kAnswerTime) != std::future_status::ready) return XResult::Silent;
    std::optional<ScreenFacts> measured = answer.get();
    if (!measured) return XResult::Refused;
    facts = *measured;
    return XResult::Opened;
}
#else
enum class XResult { Opened, Refused, Silent };
// Built without XCB, a set DISPLAY counts as refused, and PrepareDisplay moves on to Wayland where
// that is allowed.
XResult TryX(ScreenFacts&) {
    return XResult::Refused;
}
#endif

// A Wayland compositor answers on a local socket: an absolute WAYLAND_DISPLAY, or a name in
// XDG_RUNTIME_DIR.
bool WaylandAnswers(const std::string& display) {
    // The name must not be empty, since its first character is read at once; PrepareDisplay tests
    // for that before calling.
    std::string path = display;
    if (path.front() != '/') {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        path = runtime + "/" + display;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills the whole array is refused too, which leaves room for the terminating zero
    // already present in the zeroed address.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Accepting the connection counts as the answer; no Wayland message is exchanged.
    const bool answered =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

bool HaveWaylandPlugin() {
    const std::filesystem::path folder =
        QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms";
    // With an error code, a missing or unreadable folder ends the loop and counts as no plugin
    // instead of throwing.
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename().string().rfind("libqwayland", 0) == 0) return true;
    }
    return false;
}

void Say(const std::string& what, const std::string& how = kHowToStart) {
    std::fprintf(stderr, "lobwerk: %s; %s\n", what.c_str(), how.c_str());
}

// Hands the chosen scale to the toolkit: its own per-screen factors are switched off so that
// the one global factor is the whole scale, exactly.
void ApplyScale(const ScreenFacts& facts) {
    ScaleSettings settings;
    settings.scaleFactor = Env("QT_SCALE_FACTOR");
    settings.screenScaleFactors = Env("QT_SCREEN_SCALE_FACTORS");
    settings.enableHighDpi = Env("QT_ENABLE_HIGHDPI_SCALING");
    settings.roundingPolicy = Env("QT_SCALE_FACTOR_ROUNDING_POLICY");
    settings.fontDpi = Env("QT_FONT_DPI");
    settings.usePhysicalDpi = Env("QT_USE_PHYSICAL_DPI");
    settings.screenName = facts.name;
    settings.xftDpi = facts.xftDpi;
    const std::optional<double> desktop = DesktopScale(settings);
    if (!desktop) return;
    const std::optional<int> scale = WholeScaleToForce(*desktop, facts.width, facts.height);
    if (!scale) return;
    // The three changes belong together: with scaling by resolution left on, or a listed screen
    // factor kept, the toolkit would multiply that into the factor set here.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    setenv("QT_SCALE_FACTOR", std::to_string(*scale).c_str(), 1);
}

}  // namespace

bool PrepareDisplay() {
    // A platform asked for by name is the user's choice; only the two with a display are ours
    // to check.
    const std::string forced = Env("QT_QPA_PLATFORM");
    // Cuts off options and alternatives, so "xcb:option" is treated as "xcb"; the prefix test
    // below also lets names such as "wayland-egl" through.
    const std::string platform = forced.substr(0, forced.find_first_of(":;"));
    const bool wantX = forced.empty() || platform == "xcb";
    const bool wantWayland = forced.empty() || platform.rfind("wayland", 0) == 0;
    // Any other platform, such as "offscreen", goes to the toolkit unchecked.
    if (!wantX && !wantWayland) return true;

    const std::string x = Env("DISPLAY");
    const std::string wayland = Env("WAYLAND_DISPLAY");
    std::vector<std::string> failures;
    std::string how = kHowToStart;
    if (wantX && !x.empty()) {
        ScreenFacts facts;
        switch (TryX(facts)) {
            case XResult::Opened:
                ApplyScale(facts);
                return true;
            case XResult::Refused:
                // Not final yet: the break leaves only the switch, and a Wayland display may still
                // be tried below.
                failures.push_back("cannot open the X display " + x);
                break;
            case XResult::Silent:
                failures.push_back("the X display " + x + " does not answer");
                break;
        }
    }
    if (wantWayland && !wayland.empty()) {
        if (!WaylandAnswers(wayland)) {
            failures.push_back("cannot open the Wayland display " + wayland);
        } else if (!forced.empty()) {
            // With Wayland asked for by name, neither the plugin check nor a change of the
            // environment is needed here.
            return true;
        } else if (HaveWaylandPlugin()) {
            // Without an X display the toolkit's first choice would fail; Wayland is the one left.
            setenv("QT_QPA_PLATFORM", "wayland", 1);
            return true;
        } else {
            failures.push_back("the Wayland display " + wayland +
                               " answers, but the toolkit's Wayland plugin is missing");
            how = "install qt6-wayland, or start lobwerk where an X display answers";
        }
    }
    // No recorded failure means nothing was tried, because the variable of each wanted display was
    // empty.
    if (failures.empty()) {
        if (wantX && wantWayland) {
            Say("no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set");
        } else {
            Say("QT_QPA_PLATFORM asks for " + platform + ", but " +
                (wantX ? "DISPLAY" : "WAYLAND_DISPLAY") + " is not set");
        }
        return false;
    }
    // When both attempts failed, both reasons go into one line, joined by ", and ".
    std::string text = failures[0];
    for (std::size_t i = 1; i < failures.size(); ++i) text += ", and " + failures[i];
    Say(text, how);
    return false;
}

}  // namespace platform
