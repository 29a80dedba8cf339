#include "platform/x11/WindowLoss.h"

#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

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

// The X library's handler of a lost connection, reached by name: the library is in the process
// only where the toolkit's X platform or a theme's own toolkit brought it.
using LostConnectionHandler = int (*)(void* display);
using SetLostConnectionHandler = LostConnectionHandler (*)(LostConnectionHandler);

// Set once the program has begun to end by itself, having said why, when the library may still
// find a connection gone on the way out.
bool ending = false;

int SayTheDisplayIsLost(void*) {
    // The toolkit's own words for the same loss, so that the line reads the same whichever
    // connection noticed first.
    if (!ending)
        std::fputs("The X11 connection broke (error 1). Did the X11 server die?\n", stderr);
    _exit(1);
}

}  // namespace

void KeepTheLostDisplaysLine() {
    const auto set =
        reinterpret_cast<SetLostConnectionHandler>(dlsym(RTLD_DEFAULT, "XSetIOErrorHandler"));
    if (!set) return;
    // Setting none puts the library's default back and hands over the one before it.
    const LostConnectionHandler before = set(nullptr);
    const LostConnectionHandler libraryDefault = set(before);
    if (before == libraryDefault) return;
    set(SayTheDisplayIsLost);
    std::atexit([] { ending = true; });
}

void EndWhenAWindowIsDestroyed() {
    if (!qGuiApp || !qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) return;
    static WindowLossFilter filter;
    qGuiApp->installNativeEventFilter(&filter);
}

}  // namespace platform
