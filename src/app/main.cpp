#include <cstdio>
#include <string>
#include <string_view>

#include "app/frmTank.h"
#include "assets/Icon.h"
#include "platform/desktop/DesktopIdentity.h"
#include "platform/desktop/Display.h"
#include "platform/desktop/SessionBus.h"
#include "platform/desktop/Signals.h"
#include "platform/window/Application.h"

namespace {

// The only arguments the program answers, without a display; every other one is ignored.
enum class Request { Play, Help, Version };

Request AskedFor(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") return Request::Help;
        if (arg == "--version" || arg == "-V" || arg == "-v") return Request::Version;
    }
    return Request::Play;
}

// A mistyped option should not pass unnoticed, yet a launcher that adds arguments of its own
// must still start the game: one line names what is ignored, and the game goes on.
void WarnOfIgnored(int argc, char** argv) {
    std::string ignored;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--") continue;
        ignored += (ignored.empty() ? "" : " ") + std::string(argv[i]);
    }
    if (ignored.empty()) return;
    std::fprintf(stderr,
                 "lobwerk: ignoring %s: the game takes no options beyond --help and --version\n",
                 ignored.c_str());
}

constexpr char kUsage[] =
    "Usage: lobwerk [--help | --version]\n"
    "A two-player artillery duel at one keyboard, full screen. Keys: F2 New Game, F3 Pause,\n"
    "F5 End Game, F8 Credits, Ctrl+C Exit; Left/Right angle, Down/Up power, Space fire.\n";

// Prints the answer; false when it could not be written out.
bool Answer(Request request) {
    if (request == Request::Help) {
        std::fputs(kUsage, stdout);
    } else {
        std::fputs("lobwerk " LOBWERK_VERSION "\n", stdout);
    }
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // Before the display check opens the first connection to the display.
    platform::IgnoreBrokenPipes();
    // Before the display check starts its first thread: this changes the environment.
    platform::DeclareNoSessionBusUnlessOneRuns();
    if (const Request request = AskedFor(argc, argv); request != Request::Play)
        return Answer(request) ? 0 : 1;
    WarnOfIgnored(argc, argv);
    // Before the toolkit starts: without a display it would abort with a message of its own,
    // and the scale it shows the window at is read from the environment when it starts.
    if (!platform::PrepareDisplay()) return 1;
    platform::Application app(argc, argv);
    platform::SetDesktopIdentity(LOBWERK_APP_ID, {16, 32, 48, 64, 128, 256}, assets::IconPicture);
    return Main();
}
