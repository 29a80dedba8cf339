#include "platform/window/NativeWindow.h"

#ifndef LOBWERK_HAVE_XCB

namespace platform {

// Without xcb the window asks nothing of the windowing system beyond what the toolkit does: it
// shows in the task bar, keeps the title the toolkit gives it, and paints its whole background
// itself.

void SkipTaskbar(QWidget*, bool) {}

void ClearTitle(QWidget*) {}

std::unique_ptr<Backdrop> CreateBackdrop(QWidget*) {
    return nullptr;
}

}  // namespace platform

#endif  // !LOBWERK_HAVE_XCB
