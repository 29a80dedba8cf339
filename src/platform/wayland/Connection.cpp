#include "platform/wayland/Compositor.h"

// The toolkit's own Wayland connection and a window's xdg_toplevel are reached through its
// platform interface, a private header: this toolkit release (6.4) has no public way to them
// (QNativeInterface::QWaylandApplication came with 6.5). So are its window-system events, which
// the keys for a dialog are taken from. Hence the package's hold on the exact toolkit release.
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface_p.h>
#include <wayland-client.h>

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <functional>
#include <utility>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform {

namespace {

// The toolkit's connection, with a queue of the program's own: what is asked here is answered
// here, whatever the toolkit's own event handling is doing meanwhile.
struct Connection {
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;
};

void RegistryGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                    uint32_t) {
    auto* c = static_cast<Connection*>(data);
    if (c->decorations || std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) != 0)
        return;
    c->decorations = static_cast<zxdg_decoration_manager_v1*>(
        wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
}
void RegistryGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {RegistryGlobal, RegistryGlobalRemove};

// Asked once, the first time a window needs it: the globals do not change while the game runs.
Connection& Compositor() {
    static Connection c;
    static bool asked = false;
    if (asked) return c;
    asked = true;
    if (!OnWayland()) return c;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native) return c;
    c.display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    if (!c.display) return c;
    c.queue = wl_display_create_queue(c.display);
    // The registry is made on the program's queue; what it binds lands there too.
    auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(c.display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), c.queue);
    wl_registry* registry = wl_display_get_registry(display);
    wl_proxy_wrapper_destroy(display);
    wl_registry_add_listener(registry, &kRegistryListener, &c);
    wl_display_roundtrip_queue(c.display, c.queue);
    wl_registry_destroy(registry);
    return c;
}

xdg_toplevel* ToplevelOf(QWidget* window) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QWindow* handle = window->windowHandle();
    if (!native || !handle) return nullptr;
    return static_cast<xdg_toplevel*>(native->nativeResourceForWindow("xdg_toplevel", handle));
}

// The protocol wants a window's decoration object gone before the window's own: a window
// that closes loses it as the close begins, before the toolkit hides the window.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget* window, std::function<void()> closing)
        : QObject(window), closing_(std::move(closing)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && closing_) closing_();
        return false;
    }

private:
    std::function<void()> closing_;
};

class XdgDecoration final : public Decoration {
public:
    XdgDecoration(Connection& c, QWidget* window, xdg_toplevel* toplevel, uint32_t mode)
        : c_(c), watcher_(new CloseWatcher(window, [this] { Destroy(); })) {
        decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(c.decorations, toplevel);
        zxdg_toplevel_decoration_v1_add_listener(decoration_, &kListener, this);
        zxdg_toplevel_decoration_v1_set_mode(decoration_, mode);
        // The compositor answers in a configure of the decoration, which some send only once
        // they have handled the request, after the round trip's own answer: a few at most.
        for (int i = 0; i < 4 && !answered_; ++i) {
            if (wl_display_roundtrip_queue(c.display, c.queue) < 0) break;
        }
    }
    ~XdgDecoration() override {
        delete watcher_.data();
        Destroy();
    }

    bool CompositorDraws() const override {
        return answered_ && mode_ == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE;
    }

private:
    void Destroy() {
        if (!decoration_) return;
        zxdg_toplevel_decoration_v1_destroy(decoration_);
        decoration_ = nullptr;
        wl_display_flush(c_.display);
    }
    static void Configure(void* data, zxdg_toplevel_decoration_v1*, uint32_t mode) {
        auto* self = static_cast<XdgDecoration*>(data);
        self->mode_ = mode;
        self->answered_ = true;
    }
    static constexpr zxdg_toplevel_decoration_v1_listener kListener = {Configure};

    Connection& c_;
    QPointer<CloseWatcher> watcher_;
    zxdg_toplevel_decoration_v1* decoration_ = nullptr;
    uint32_t mode_ = 0;
    bool answered_ = false;
};

std::unique_ptr<Decoration> Decorate(QWidget* window, uint32_t mode) {
    Connection& c = Compositor();
    if (!c.decorations) return nullptr;
    xdg_toplevel* toplevel = ToplevelOf(window);
    if (!toplevel) return nullptr;
    return std::make_unique<XdgDecoration>(c, window, toplevel, mode);
}

// Sits between the toolkit's queue of window-system events and their handling: a key for any
// window but the dialog's is handed to the dialog's window. Only one such handler can be in
// place, and a modal dialog is only ever shown from the one before it.
class KeyRedirect final : public KeysToDialog, public QWindowSystemEventHandler {
public:
    explicit KeyRedirect(QWidget* dialog) : dialog_(dialog) {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    }
    ~KeyRedirect() override { QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this); }

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override {
        if (event->type == QWindowSystemInterfacePrivate::Key && dialog_ && dialog_->isVisible()) {
            auto* key = static_cast<QWindowSystemInterfacePrivate::KeyEvent*>(event);
            QWindow* to = dialog_->windowHandle();
            if (to && key->window && key->window != to) key->window = to;
        }
        return QWindowSystemEventHandler::sendEvent(event);
    }

private:
    QPointer<QWidget> dialog_;
};

}  // namespace

void LeaveUntitled(QWidget* window) {
    if (!OnWayland()) return;
    Connection& c = Compositor();
    xdg_toplevel* toplevel = ToplevelOf(window);
    if (!c.display || !toplevel) return;
    xdg_toplevel_set_title(toplevel, "");
    wl_display_flush(c.display);
}

std::unique_ptr<KeysToDialog> SendKeysTo(QWidget* dialog) {
    if (!OnWayland()) return nullptr;
    return std::make_unique<KeyRedirect>(dialog);
}

bool CompositorOffersDecorations() {
    return Compositor().decorations != nullptr;
}

void LeaveFrameToAsk(QWidget* dialog) {
    if (!OnWayland()) return;
    dialog->setWindowFlag(Qt::FramelessWindowHint, true);
}

std::unique_ptr<Decoration> AskForFrame(QWidget* dialog) {
    return Decorate(dialog, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
}

std::unique_ptr<Decoration> SayOwnDecorations(QWidget* window) {
    return Decorate(window, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
}

}  // namespace platform
