#include "platform/Application.h"

#include <QApplication>
#include <QGuiApplication>

#include "platform/KeyRepeat.h"
#include "platform/SessionBus.h"

namespace platform {

Application::Application(int argc, char** argv) {
    argc_ = argc > 0 ? 1 : 0;
    argv_[0] = argc > 0 ? argv[0] : nullptr;
    // Before the toolkit starts its first thread.
    DeclareNoSessionBusUnlessOneRuns();
    // On a HiDPI screen the layout is scaled by whole pixels, never by fractions.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    RepeatHeldKeysWithoutReleases();
    QApplication::setApplicationName("Lobwerk");
}

Application::~Application() = default;

}  // namespace platform
