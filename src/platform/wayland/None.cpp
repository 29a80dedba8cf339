#include <QGuiApplication>
#include <QWidget>

#include "platform/wayland/Compositor.h"

namespace platform {

// Where the Wayland client library, its protocols or the toolkit's platform headers are absent,
// this file stands in for the whole folder: no window asks anything of a compositor beyond what
// the toolkit does, and repaints asked for at once are made at once.

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool CompositorOffersDecorations() {
    return false;
}

void LeaveFrameToAsk(QWidget*) {}

std::unique_ptr<Decoration> AskForFrame(QWidget*) {
    return nullptr;
}

std::unique_ptr<Decoration> SayOwnDecorations(QWidget*) {
    return nullptr;
}

void LeaveUntitled(QWidget*) {}

std::unique_ptr<KeysToDialog> SendKeysTo(QWidget*) {
    return nullptr;
}

void SayALostConnectionOnce() {}

bool RepaintsWaitForFrames() {
    return false;
}

void PaintAtCompositorFrames() {}

}  // namespace platform
