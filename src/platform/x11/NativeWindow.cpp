#include <qpa/qwindowsysteminterface.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/x11/NativeWindow.h"

namespace platform {

namespace {

// The atoms the window's properties need, asked for together (one round trip to the server)
// the first time and kept: the server never changes an atom once it has handed it out.
struct WindowAtoms {
    xcb_atom_t state = XCB_ATOM_NONE, skipTaskbar = XCB_ATOM_NONE, name = XCB_ATOM_NONE,
               utf8 = XCB_ATOM_NONE;
};

const WindowAtoms& Atoms(xcb_connection_t* c) {
    static xcb_connection_t* asked = nullptr;
    static WindowAtoms atoms;
    if (asked == c) return atoms;
    asked = c;
    const char* const names[] = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_NAME",
                                 "UTF8_STRING"};
    xcb_atom_t* const into[] = {&atoms.state, &atoms.skipTaskbar, &atoms.name, &atoms.utf8};
    xcb_intern_atom_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i)
        cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(names[i])), names[i]);
    for (int i = 0; i < 4; ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        *into[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        free(reply);
    }
    return atoms;
}

// The X connection, or null where the window is not on X11 (the offscreen platform).
xcb_connection_t* X11Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The backdrop's parts as windows of the X server.
class X11Backdrop final : public Backdrop {
public:
    ~X11Backdrop() override {
        if (c_ && !xcb_connection_has_error(c_)) {
            for (const Part& p : parts_) xcb_destroy_window(c_, p.window);
            xcb_flush(c_);
        }
    }

    // Makes the windows inside `parent`, hidden; false where the windowing system is not X.
    bool Create(QWidget* parent) {
        c_ = X11Connection();
        if (!c_) return false;
        parent_ = static_cast<xcb_window_t>(parent->winId());
        xcb_get_window_attributes_cookie_t cookie = xcb_get_window_attributes(c_, parent_);
        for (Part& p : parts_) {
            p.window = xcb_generate_id(c_);
            xcb_create_window(c_, XCB_COPY_FROM_PARENT, p.window, parent_, 0, 0, 1, 1, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        }
        xcb_get_window_attributes_reply_t* attrs =
            xcb_get_window_attributes_reply(c_, cookie, nullptr);
        visual_ = attrs ? attrs->visual : 0;
        free(attrs);
        return true;
    }

    void Paint(QRgb colour) override {
        const uint32_t pixel = PixelOf(colour);
        for (Part& p : parts_) {
            xcb_change_window_attributes(c_, p.window, XCB_CW_BACK_PIXEL, &pixel);
            if (p.shown) xcb_clear_area(c_, 0, p.window, 0, 0, 0, 0);
        }
        xcb_flush(c_);
    }

    void Place(size_t i, const QRect& place) override {
        Part& p = parts_[i];
        if (place.isEmpty()) {
            if (p.shown) xcb_unmap_window(c_, p.window);
            p.shown = false;
        } else {
            if (place != p.place) {
                const uint32_t values[] = {
                    static_cast<uint32_t>(place.x()), static_cast<uint32_t>(place.y()),
                    static_cast<uint32_t>(place.width()), static_cast<uint32_t>(place.height())};
                xcb_configure_window(c_, p.window,
                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                     values);
                p.place = place;
            }
            if (!p.shown) xcb_map_window(c_, p.window);
            p.shown = true;
        }
        xcb_flush(c_);
    }

private:
    // The pixel value of a colour in the parent's visual, which the parts share.
    uint32_t PixelOf(QRgb colour) const {
        for (auto s = xcb_setup_roots_iterator(xcb_get_setup(c_)); s.rem; xcb_screen_next(&s)) {
            for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
                for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                    if (v.data->visual_id != visual_) continue;
                    return Channel(v.data->red_mask, qRed(colour)) |
                           Channel(v.data->green_mask, qGreen(colour)) |
                           Channel(v.data->blue_mask, qBlue(colour));
                }
            }
        }
        return 0;
    }
    static uint32_t Channel(uint32_t mask, int value) {
        if (mask == 0) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const uint32_t top = mask >> shift;  // all ones, as wide as the channel
        return ((static_cast<uint32_t>(value) * top + 127) / 255) << shift;
    }

    struct Part {
        xcb_window_t window = 0;
        QRect place;
        bool shown = false;
    };
    xcb_connection_t* c_ = nullptr;
    xcb_window_t parent_ = 0;
    xcb_visualid_t visual_ = 0;
    Part parts_[kParts];
};

}  // namespace

// Keeps the window out of the task bar. Qt has no call for it; on X11 the window manager reads
// _NET_WM_STATE when the window is mapped, and takes a client message once it is.
void SkipTaskbar(QWidget* window, bool mapped) {
    xcb_connection_t* c = X11Connection();
    if (!c) return;
    const xcb_window_t win = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = Atoms(c).state;
    const xcb_atom_t skip = Atoms(c).skipTaskbar;
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
    if (!mapped) {
        xcb_change_property(c, XCB_PROP_MODE_APPEND, win, state, XCB_ATOM_ATOM, 32, 1, &skip);
    } else {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = win;
        ev.type = state;
        ev.data.data32[0] = 1;  // add
        ev.data.data32[1] = skip;
        ev.data.data32[3] = 1;  // from a normal application
        xcb_send_event(c, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
    }
    xcb_flush(c);
}

// The window has no title text. Qt never leaves a window's name empty: it puts the
// application's name there instead, so the names are emptied again once Qt has set them.
void ClearTitle(QWidget* window) {
    xcb_connection_t* c = X11Connection();
    if (!c) return;
    const xcb_window_t win = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t name = Atoms(c).name;
    const xcb_atom_t utf8 = Atoms(c).utf8;
    if (name != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, name, utf8, 8, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(c);
}

void FollowInputFocus(QWidget* window) {
    if (!X11Connection()) return;
    const QPointer<QWidget> followed(window);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, window, [followed](QWindow* now) {
        if (now || !followed || QApplication::activeModalWidget()) return;
        QWindow* handle = followed->windowHandle();
        xcb_connection_t* c = X11Connection();
        if (!handle || !c) return;
        xcb_get_input_focus_reply_t* focus =
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const bool ours = focus && focus->focus == static_cast<xcb_window_t>(followed->winId());
        std::free(focus);
        if (ours)
            QWindowSystemInterface::handleWindowActivated(handle, Qt::ActiveWindowFocusReason);
    });
}

std::unique_ptr<Backdrop> CreateBackdrop(QWidget* parent) {
    auto backdrop = std::make_unique<X11Backdrop>();
    if (!backdrop->Create(parent)) return nullptr;
    return backdrop;
}

}  // namespace platform
