#include "platform/desktop/Display.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

#if LOBWERK_HAVE_XCB
#include <xcb/xcb.h>
#if LOBWERK_HAVE_XCB_RANDR
#include <xcb/randr.h>
#endif
#endif

#if LOBWERK_HAVE_WAYLAND
#include <wayland-client.h>
#else
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Parses a whole decimal number; nothing for anything else (the toolkit ignores such values too).
std::optional<double> Number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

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
    std::optional<double> byPlace;
    bool firstUnnamed = true;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find_first_of(";,", start);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            if (firstUnnamed && !entry.empty()) byPlace = Number(entry);
            firstUnnamed = false;
        } else if (!screenName.empty() && entry.substr(0, equals) == screenName) {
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
        if (resources.compare(line, kKey.size(), kKey) == 0) {
            const std::string value =
                resources.substr(line + kKey.size(), end - line - kKey.size());
            char* rest = nullptr;
            const long dpi = std::strtol(value.c_str(), &rest, 10);
            return rest != value.c_str() && *rest == '\0' && dpi > 0 ? static_cast<int>(dpi) : 0;
        }
        line = end + 1;
    }
    return 0;
}

std::optional<double> DesktopScale(const ScaleSettings& s) {
    const double platform = s.platformScale > 0 ? s.platformScale : 1;
    const double global = platform * Number(s.scaleFactor).value_or(1.0);
    if (auto listed = ListedFactor(s.screenScaleFactors, s.screenName)) return global * *listed;
    if (Number(s.enableHighDpi).value_or(1.0) <= 0) return global;
    if (Number(s.usePhysicalDpi).value_or(0.0) > 0) return std::nullopt;
    double dpi = 96;
    if (auto forced = Number(s.fontDpi)) {
        dpi = *forced;
    } else if (s.logicalDpi > 0) {
        dpi = s.logicalDpi;
    }
    return global * Rounded(dpi / 96.0, s.roundingPolicy);
}

std::optional<int> WholeScaleToForce(double desktopScale, int width, int height) {
    constexpr double kSlack = 1e-6;
    if (desktopScale < 1 - kSlack) return std::nullopt;
    int scale = static_cast<int>(std::floor(desktopScale + kSlack));
    while (scale > 1 && (kLayoutWidth * scale > width || kLayoutHeight * scale > height)) --scale;
    if (std::fabs(desktopScale - scale) < kSlack) return std::nullopt;
    return scale;
}

std::string GlobalFactorText(int scale, int platformScale) {
    if (platformScale < 1) platformScale = 1;
    // For the scales outputs have, the quotient times the output's scale is the whole number
    // again to the last bit.
    const double factor = static_cast<double>(scale) / platformScale;
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", factor);
    // The shortest text that reads back as the same number.
    for (int digits = 1; digits < 17; ++digits) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", digits, factor);
        if (std::strtod(shorter, nullptr) == factor) return shorter;
    }
    return text;
}

int RepaintGridFor(int scale, int platformScale) {
    if (scale < 1 || platformScale < 1) return 1;
    return platformScale / std::gcd(scale, platformScale);
}

namespace {

int repaintGrid = 1;

}  // namespace

int RepaintGrid() {
    return repaintGrid;
}

namespace {

constexpr auto kAnswerTime = std::chrono::seconds(5);
const char kHowToStart[] = "start lobwerk from a graphical desktop session";

// What a display that answered tells about the screen the window opens on.
struct ScreenFacts {
    int width = 0;  // in the screen's own pixels
    int height = 0;
    std::string name;
    int logicalDpi = 0;
    int platformScale = 1;
};

enum class Answer { Opened, Refused, Silent };

// Runs `ask`, which connects to a display and measures it, on a thread of its own and gives it
// up after kAnswerTime: a server that has stopped answering leaves a connection waiting for
// ever (the thread is left behind then; the program ends right after). `ask` returns nothing
// when the display refused the connection.
template <typename Ask>
Answer AskWithinAnswerTime(Ask ask, ScreenFacts& facts) {
    auto done = std::make_shared<std::promise<std::optional<ScreenFacts>>>();
    std::future<std::optional<ScreenFacts>> answer = done->get_future();
    std::thread([done, ask] { done->set_value(ask()); }).detach();
    if (answer.wait_for(kAnswerTime) != std::future_status::ready) return Answer::Silent;
    std::optional<ScreenFacts> measured = answer.get();
    if (!measured) return Answer::Refused;
    facts = *measured;
    return Answer::Opened;
}

// --- X ---------------------------------------------------------------------------------------

#if LOBWERK_HAVE_XCB
std::string RootResources(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return {};
    const char* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// The primary monitor, or else the first; the whole X screen when RandR cannot tell.
void MeasureMonitor(xcb_connection_t* connection, xcb_screen_t* screen, ScreenFacts& facts) {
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

// Connects to the X display and measures its screen.
std::optional<ScreenFacts> MeasureX() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    ScreenFacts measured;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (it.rem) {
        MeasureMonitor(connection, it.data, measured);
        measured.logicalDpi = XftDpi(RootResources(connection, it.data->root));
    }
    xcb_disconnect(connection);
    return measured;
}

Answer TryX(ScreenFacts& facts) {
    return AskWithinAnswerTime(MeasureX, facts);
}
#else
Answer TryX(ScreenFacts&) {
    return Answer::Refused;
}
#endif

// --- Wayland ---------------------------------------------------------------------------------

#if LOBWERK_HAVE_WAYLAND
// The first output the compositor announces, which the toolkit makes its primary screen: its
// current mode in pixels, turned as the output is turned, and its scale.
struct OutputQuery {
    wl_output* output = nullptr;
    ScreenFacts facts;
    int transform = WL_OUTPUT_TRANSFORM_NORMAL;
};

void OutputGeometry(void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t transform) {
    static_cast<OutputQuery*>(data)->transform = transform;
}
void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    auto* query = static_cast<OutputQuery*>(data);
    query->facts.width = width;
    query->facts.height = height;
}
void OutputDone(void*, wl_output*) {}
void OutputScale(void* data, wl_output*, int32_t factor) {
    static_cast<OutputQuery*>(data)->facts.platformScale = factor > 0 ? factor : 1;
}
#ifdef WL_OUTPUT_NAME_SINCE_VERSION
void OutputName(void* data, wl_output*, const char* name) {
    static_cast<OutputQuery*>(data)->facts.name = name ? name : "";
}
void OutputDescription(void*, wl_output*, const char*) {}
#endif

const wl_output_listener kOutputListener = {
    OutputGeometry, OutputMode,        OutputDone, OutputScale,
#ifdef WL_OUTPUT_NAME_SINCE_VERSION
    OutputName,     OutputDescription,
#endif
};

void RegistryGlobal(void* data, wl_registry* registry, uint32_t id, const char* interface,
                    uint32_t version) {
    auto* query = static_cast<OutputQuery*>(data);
    if (query->output || std::strcmp(interface, wl_output_interface.name) != 0) return;
#ifdef WL_OUTPUT_NAME_SINCE_VERSION
    const uint32_t known = WL_OUTPUT_NAME_SINCE_VERSION;
#else
    const uint32_t known = WL_OUTPUT_SCALE_SINCE_VERSION;
#endif
    query->output = static_cast<wl_output*>(
        wl_registry_bind(registry, id, &wl_output_interface, std::min(version, known)));
    wl_output_add_listener(query->output, &kOutputListener, query);
}
void RegistryGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {RegistryGlobal, RegistryGlobalRemove};

// Connects to the compositor and measures its first output. An output whose size is not told
// is left unmeasured (0 x 0), and its scale is not changed.
std::optional<ScreenFacts> MeasureWayland(const std::string& display) {
    wl_display* connection = wl_display_connect(display.c_str());
    if (!connection) return std::nullopt;
    OutputQuery query;
    wl_registry* registry = wl_display_get_registry(connection);
    wl_registry_add_listener(registry, &kRegistryListener, &query);
    // The first round trip lists the globals, the second brings the output's description.
    bool answered = wl_display_roundtrip(connection) >= 0;
    if (answered && query.output) answered = wl_display_roundtrip(connection) >= 0;
    if (query.output) wl_output_destroy(query.output);
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    if (!answered) return std::nullopt;
    ScreenFacts facts = query.facts;
    switch (query.transform) {
        case WL_OUTPUT_TRANSFORM_90:
        case WL_OUTPUT_TRANSFORM_270:
        case WL_OUTPUT_TRANSFORM_FLIPPED_90:
        case WL_OUTPUT_TRANSFORM_FLIPPED_270:
            std::swap(facts.width, facts.height);
            break;
        default:
            break;
    }
    facts.logicalDpi = static_cast<int>(Number(Env("QT_WAYLAND_FORCE_DPI")).value_or(0));
    return facts;
}

Answer TryWayland(const std::string& display, ScreenFacts& facts) {
    return AskWithinAnswerTime([display] { return MeasureWayland(display); }, facts);
}
#else
// A Wayland compositor answers on a local socket: an absolute WAYLAND_DISPLAY, or a name in
// XDG_RUNTIME_DIR. Without the Wayland client library the output is not measured.
Answer TryWayland(const std::string& display, ScreenFacts&) {
    std::string path = display;
    if (path.front() != '/') {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty()) return Answer::Refused;
        path = runtime + "/" + display;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return Answer::Refused;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Answer::Refused;
    const bool answered =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered ? Answer::Opened : Answer::Refused;
}
#endif

// The toolkit's client-side window decorations are what load its EGL buffer integration, and
// with it the whole GL stack (the driver, or Mesa's software rasteriser and LLVM), tens of
// megabytes for a window that only ever shows raster pixels. The game's window has no frame to
// decorate; the toolkit then draws plain shared-memory buffers only. Left as it is when the
// user has set it either way.
void KeepWaylandWindowsOffGl() {
    setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 0);
}

// --- The toolkit's platform plugins ------------------------------------------------------------

// The folders the toolkit looks for platform plugins in, in its order.
std::vector<std::filesystem::path> PlatformPluginFolders() {
    std::vector<std::filesystem::path> folders;
    if (const std::string own = Env("QT_QPA_PLATFORM_PLUGIN_PATH"); !own.empty()) {
        folders.emplace_back(own);
    }
    const std::string paths = Env("QT_PLUGIN_PATH");
    for (std::size_t start = 0; start < paths.size();) {
        std::size_t end = paths.find(':', start);
        if (end == std::string::npos) end = paths.size();
        if (end > start) folders.emplace_back(paths.substr(start, end - start) + "/platforms");
        start = end + 1;
    }
    folders.emplace_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() +
                         "/platforms");
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) folders.push_back(program.parent_path() / "platforms");
    return folders;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The names the platform plugins answer to (the toolkit matches them whatever their case), read
// from the plugins' metadata without loading them.
std::set<std::string> PlatformPluginNames() {
    std::set<std::string> names;
    for (const std::filesystem::path& folder : PlatformPluginFolders()) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->path().extension() != ".so") continue;
            const QJsonObject meta =
                QPluginLoader(QString::fromStdString(it->path().string())).metaData();
            for (const QJsonValue key : meta.value("MetaData").toObject().value("Keys").toArray()) {
                names.insert(Lower(key.toString().toStdString()));
            }
        }
    }
    return names;
}

void Say(const std::string& what, const std::string& how = kHowToStart) {
    std::fprintf(stderr, "lobwerk: %s; %s\n", what.c_str(), how.c_str());
}

// Hands the chosen scale to the toolkit: its own per-screen factors are switched off so that
// the display's scale times the one global factor is the whole scale, exactly.
void ApplyScale(const ScreenFacts& facts) {
    ScaleSettings settings;
    settings.scaleFactor = Env("QT_SCALE_FACTOR");
    settings.screenScaleFactors = Env("QT_SCREEN_SCALE_FACTORS");
    settings.enableHighDpi = Env("QT_ENABLE_HIGHDPI_SCALING");
    settings.roundingPolicy = Env("QT_SCALE_FACTOR_ROUNDING_POLICY");
    settings.fontDpi = Env("QT_FONT_DPI");
    settings.usePhysicalDpi = Env("QT_USE_PHYSICAL_DPI");
    settings.screenName = facts.name;
    settings.logicalDpi = facts.logicalDpi;
    settings.platformScale = facts.platformScale;
    if (facts.width <= 0 || facts.height <= 0) return;
    const std::optional<double> desktop = DesktopScale(settings);
    if (!desktop) return;
    const std::optional<int> scale = WholeScaleToForce(*desktop, facts.width, facts.height);
    if (!scale) {
        // The desktop's own scale stays; where that is whole, so is the grid.
        const double whole = std::round(*desktop);
        if (whole >= 1 && std::fabs(*desktop - whole) < 1e-6) {
            repaintGrid = RepaintGridFor(static_cast<int>(whole), facts.platformScale);
        }
        return;
    }
    repaintGrid = RepaintGridFor(*scale, facts.platformScale);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    setenv("QT_SCALE_FACTOR", GlobalFactorText(*scale, facts.platformScale).c_str(), 1);
}

}  // namespace

bool PrepareDisplay() {
    // A platform asked for by name is the user's choice; only the two with a display are ours
    // to try. The toolkit takes the first of a list that it has a plugin for and can start, so
    // the entries are tried in order here too; unasked, Wayland first, as the toolkit would:
    // where both are set, X is most likely the compositor's own X server for older programs.
    const std::string forced = Env("QT_QPA_PLATFORM");
    std::vector<std::string> entries = {"wayland", "xcb"};
    if (!forced.empty()) {
        const std::set<std::string> plugins = PlatformPluginNames();
        entries.clear();
        for (std::size_t start = 0; start <= forced.size();) {
            std::size_t end = forced.find(';', start);
            if (end == std::string::npos) end = forced.size();
            const std::string entry = forced.substr(start, end - start);
            if (plugins.count(Lower(entry.substr(0, entry.find(':'))))) entries.push_back(entry);
            start = end + 1;
        }
        if (entries.empty()) {
            std::string known;
            for (const std::string& name : plugins) known += (known.empty() ? "" : ", ") + name;
            Say("QT_QPA_PLATFORM asks for the platform " + forced +
                    ", which the toolkit has no plugin for",
                known.empty() ? "unset QT_QPA_PLATFORM"
                              : "unset QT_QPA_PLATFORM, or set it to one of " + known);
            return false;
        }
    }

    const std::string x = Env("DISPLAY");
    const std::string wayland = Env("WAYLAND_DISPLAY");
    std::vector<std::string> failures, unset;
    std::string how = kHowToStart;
    for (const std::string& entry : entries) {
        const std::string name = Lower(entry.substr(0, entry.find(':')));
        ScreenFacts facts;
        if (name.rfind("wayland", 0) == 0) {
            if (wayland.empty()) {
                unset.push_back("WAYLAND_DISPLAY");
                continue;
            }
            switch (TryWayland(wayland, facts)) {
                case Answer::Opened:
                    if (forced.empty() && !PlatformPluginNames().count("wayland")) {
                        failures.push_back("the Wayland display " + wayland +
                                           " answers, but the toolkit's Wayland plugin is missing");
                        how = "install qt6-wayland, or start lobwerk where an X display answers";
                        continue;
                    }
                    // Named alone, so that the toolkit tries nothing that failed here first and
                    // prints no complaints of its own about it.
                    setenv("QT_QPA_PLATFORM", entry.c_str(), 1);
                    KeepWaylandWindowsOffGl();
                    ApplyScale(facts);
                    return true;
                case Answer::Refused:
                    failures.push_back("cannot open the Wayland display " + wayland);
                    continue;
                case Answer::Silent:
                    failures.push_back("the Wayland display " + wayland + " does not answer");
                    continue;
            }
        } else if (name == "xcb") {
            if (x.empty()) {
                unset.push_back("DISPLAY");
                continue;
            }
            switch (TryX(facts)) {
                case Answer::Opened:
                    setenv("QT_QPA_PLATFORM", entry.c_str(), 1);
                    ApplyScale(facts);
                    return true;
                case Answer::Refused:
                    failures.push_back("cannot open the X display " + x);
                    continue;
                case Answer::Silent:
                    failures.push_back("the X display " + x + " does not answer");
                    continue;
            }
        } else {
            return true;  // a platform without a display (offscreen, vnc ...) is the toolkit's
        }
    }
    if (failures.empty()) {
        if (forced.empty()) {
            Say("no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set");
        } else {
            std::string vars = unset[0];
            for (std::size_t i = 1; i < unset.size(); ++i) vars += " nor " + unset[i];
            Say("QT_QPA_PLATFORM asks for " + forced + ", but " +
                (unset.size() > 1 ? "neither " + vars + " is set" : vars + " is not set"));
        }
        return false;
    }
    std::string text = failures[0];
    for (std::size_t i = 1; i < failures.size(); ++i) text += ", and " + failures[i];
    Say(text, how);
    return false;
}

}  // namespace platform
