#include "platform/x11/WindowLoss.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>
#include <cstdio>

namespace platform {

namespace {

// The toolkit selects the structure events on each of its windows, so the server reports their
// destruction to it. A window the toolkit destroys itself has lost its native handle by the time
// that report arrives; one that still has it was destroyed by someone else.
bool StillHeld(xcb_window_t destroyed) {
    for (QWindow* w : QGuiApplication::allWindows()) {
        if (w->handle() && static_cast<xcb_window_t>(w->winId()) == destroyed) return true;
    }
    return false;
}

class WindowLossFilter final : public QAbstractNativeEventFilter {
public:
    // Seen before the toolkit handles the event, in whichever loop is running.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        // Only the window's own report: a parent's report on its children is another event.
        if (destroyed->event != destroyed->window || !StillHeld(destroyed->window)) return false;
        std::fprintf(stderr,
                     "lobwerk: the game's window was destroyed by another program; the game "
                     "ends\n");
        std::fflush(stdout);
        // At once: the toolkit would go on drawing into a window that is gone.
        _exit(1);
    }
};

}  // namespace

void EndWhenAWindowIsDestroyed() {
    if (!qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) return;
    static WindowLossFilter filter;
    qGuiApp->installNativeEventFilter(&filter);
}

}  // namespace platform
