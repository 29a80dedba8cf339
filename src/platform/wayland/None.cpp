#include <QWidget>

#include "platform/wayland/Compositor.h"

namespace platform {

// Where the Wayland client library, its protocols or the toolkit's platform headers are absent,
// this file stands in for Connection.cpp: no window asks anything of a compositor beyond what
// the toolkit does. What needs none of those headers (Frames.cpp) holds all the same.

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

}  // namespace platform
