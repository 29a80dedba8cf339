#include "platform/Application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QThreadPool>

#include "platform/Fonts.h"
#include "platform/RepaintGrid.h"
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
    KeepRepaintsOnGrid();
    // The font configuration has loaded alongside the toolkit's start; the toolkit owns it now.
    HandFontsToToolkit();
    // The toolkit splits a large fill over its thread pool, and the pool keeps its threads for
    // half a minute after. The game's own copies are kept small enough never to be split; what
    // the toolkit's style still splits runs on one helper thread that ends as soon as it is done.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(0);
    QApplication::setApplicationName("Lobwerk");
}

Application::~Application() = default;

}  // namespace platform
