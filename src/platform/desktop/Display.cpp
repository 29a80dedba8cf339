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
#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/AnswerTime.h"
#include "platform/desktop/Scale.h"
#include "platform/wayland/Output.h"
#include "platform/x11/Screen.h"

namespace platform {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

int repaintGrid = 1;
double desktopFrameScale = 1.0;  // the desktop's frames and captions over the window's scale

constexpr auto kAnswerTime = std::chrono::seconds(5);
const char kHowToStart[] = "start lobwerk from a graphical desktop session";

}  // namespace

namespace {

// The compositor named `display`, asked within the answer time; a measured output's DPI is the
// toolkit's forced one, where one is set.
Answer TryWayland(const std::string& display, ScreenFacts& facts) {
    const ScreenFacts known = facts;
    return AskWithinAnswerTime(
        [display, known]() -> std::optional<ScreenFacts> {
            std::optional<ScreenFacts> answer = AskCompositor(display, known);
            if (answer && OutputMeasured()) {
                const char* forcedDpi = std::getenv("QT_WAYLAND_FORCE_DPI");
                answer->logicalDpi = DpiSetting(forcedDpi ? forcedDpi : "");
            }
            return answer;
        },
        facts);
}

}  // namespace

int RepaintGridStep() {
    return repaintGrid;
}

double DesktopFrameScale() {
    return desktopFrameScale;
}

Answer AskWithinAnswerTime(std::function<std::optional<ScreenFacts>()> ask, ScreenFacts& facts) {
    auto done = std::make_shared<std::promise<std::optional<ScreenFacts>>>();
    std::future<std::optional<ScreenFacts>> answer = done->get_future();
    std::thread([done, ask] { done->set_value(ask()); }).detach();
    if (answer.wait_for(kAnswerTime) != std::future_status::ready) return Answer::Silent;
    std::optional<ScreenFacts> measured = answer.get();
    if (!measured) return Answer::Refused;
    facts = *measured;
    return Answer::Opened;
}

namespace {

Answer TryX(ScreenFacts& facts) {
    return AskWithinAnswerTime(MeasureXScreen, facts);
}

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

// A factor the toolkit would be handed but that no window can be shown at ("nan", "0", "-5")
// is said so and passed over, as if it were not set.
std::string UsableSetting(const char* name) {
    const std::string text = Env(name);
    if (text.empty() || UsableFactor(text)) return text;
    std::fprintf(stderr, "lobwerk: %s=%s is not a factor the window can be shown at; passed over\n",
                 name, text.c_str());
    unsetenv(name);
    return "";
}

// Hands the chosen scale to the toolkit. The toolkit's own per-screen factors are switched off,
// so that the display's scale times the one global factor is the whole scale, exactly; and its
// font DPI is the plain 96 of a 1x desktop, so that the menu bar's text, the scroll bars'
// buttons and every other part the toolkit sizes by the DPI are drawn at that scale too, not
// at the desktop's (Xft.dpi, QT_FONT_DPI), which the window may not be shown at.
void ApplyScale(const ScreenFacts& facts) {
    ScaleSettings settings;
    settings.scaleFactor = UsableSetting("QT_SCALE_FACTOR");
    settings.screenScaleFactors = Env("QT_SCREEN_SCALE_FACTORS");
    settings.enableHighDpi = Env("QT_ENABLE_HIGHDPI_SCALING");
    settings.roundingPolicy = Env("QT_SCALE_FACTOR_ROUNDING_POLICY");
    settings.fontDpi = UsableSetting("QT_FONT_DPI");
    settings.usePhysicalDpi = Env("QT_USE_PHYSICAL_DPI");
    settings.screenName = facts.name;
    settings.logicalDpi = facts.logicalDpi;
    settings.platformScale = facts.platformScale;
    if (facts.width <= 0 || facts.height <= 0) return;
    const std::optional<double> desktop = DesktopScale(settings);
    if (!desktop) return;
    const int scale = WholeScale(*desktop, facts.width, facts.height);
    repaintGrid = RepaintGridFor(scale, facts.platformScale);
    // The desktop's own frames and captions follow the display's scale alone: the X resources'
    // DPI on X, the output's scale on Wayland; the toolkit's variables are the toolkit's.
    const double framed = facts.platformScale > 1 ? facts.platformScale
                          : facts.logicalDpi > 0  ? facts.logicalDpi / 96.0
                                                  : 1.0;
    desktopFrameScale = std::max(1.0, framed / scale);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    setenv("QT_SCALE_FACTOR", GlobalFactorText(scale, facts.platformScale).c_str(), 1);
    setenv("QT_FONT_DPI", "96", 1);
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
