#include "platform/window/Application.h"

#include <QApplication>
#include <QGuiApplication>

#include "platform/desktop/DesktopLook.h"
#include "platform/desktop/FirstFrame.h"
#include "platform/desktop/RepaintGrid.h"
#include "platform/desktop/SessionBus.h"
#include "platform/sound/Sound.h"
#include "platform/wayland/Compositor.h"
#include "platform/x11/KeyRepeat.h"
#include "platform/x11/WindowLoss.h"

namespace platform {

Application::Application(int argc, char** argv) {
    argc_ = argc > 0 ? 1 : 0;
    argv_[0] = argc > 0 ? argv[0] : nullptr;
    // Before the toolkit starts its first thread. The program has said it already, first thing
    // in main; a test program says it here.
    DeclareNoSessionBusUnlessOneRuns();
    // On a HiDPI screen the layout is scaled by whole pixels, never by fractions.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    KeepTheDesktopLookOffGtk();
    SayALostConnectionOnce();
    app_ = std::make_unique<QApplication>(argc_, argv_);
    // A theme that came with a toolkit of its own (one the user named) may have taken over
    // the X library's handling of a lost display.
    KeepTheLostDisplaysLine();
    LeaveTheStylesIconsOut();
    RepeatHeldKeysWithoutReleases();
    // A window destroyed from outside ends the program, as a lost display does.
    EndWhenAWindowIsDestroyed();
    KeepRepaintsOnGrid();
    PaintAtCompositorFrames();
    QApplication::setApplicationName("Lobwerk");
    // The sound libraries and the audio output take longer to get ready than a cue may wait,
    // but loading them before the window shows would hold back its first frame.
    AfterFirstFrame(PrepareSound);
}

Application::~Application() = default;

}  // namespace platform
