#include "platform/wayland/Output.h"

#include <cstdlib>
#include <cstring>

#if LOBWERK_HAVE_WAYLAND
#include <wayland-client.h>

#include <algorithm>
#include <utility>

#else
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace platform {

#if LOBWERK_HAVE_WAYLAND
namespace {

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
    return facts;
}

}  // namespace

bool OutputMeasured() {
    return true;
}

std::optional<ScreenFacts> AskCompositor(const std::string& display, const ScreenFacts&) {
    return MeasureWayland(display);
}
#else
// A Wayland compositor answers on a local socket: an absolute WAYLAND_DISPLAY, or a name in
// XDG_RUNTIME_DIR. Without the Wayland client library the output is not measured.
bool OutputMeasured() {
    return false;
}

std::optional<ScreenFacts> AskCompositor(const std::string& display, const ScreenFacts& known) {
    std::string path = display;
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0') return std::nullopt;
        path = std::string(runtime) + "/" + display;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    const bool answered =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (!answered) return std::nullopt;
    return known;
}
#endif

}  // namespace platform
