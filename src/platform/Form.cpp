#include "platform/Form.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/Controls.h"
#include "platform/SurfaceImpl.h"

#ifdef LOBWERK_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace platform {

namespace {

// The client area: shows the window surface; the controls are its children.
class ClientArea : public QWidget {
public:
    ClientArea(Form* form, QWidget* parent) : QWidget(parent), form_(form) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    std::function<void(const QRegion&)> paintSurface;

protected:
    void paintEvent(QPaintEvent* e) override {
        if (paintSurface) paintSurface(e->region());
    }

private:
    Form* form_;
};

#ifdef LOBWERK_HAVE_XCB
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    xcb_atom_t a = reply->atom;
    free(reply);
    return a;
}
#endif

#ifdef LOBWERK_HAVE_XCB
// The X connection, or null where the window is not on X11 (the offscreen platform).
xcb_connection_t* X11Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
#endif

// Keeps the window out of the task bar. Qt has no call for it; on X11 the window manager reads
// _NET_WM_STATE when the window is mapped, and takes a client message once it is.
void SkipTaskbar(QWidget* window, bool mapped) {
#ifdef LOBWERK_HAVE_XCB
    xcb_connection_t* c = X11Connection();
    if (!c) return;
    const xcb_window_t win = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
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
#else
    (void)window;
    (void)mapped;
#endif
}

// The window has no title text. Qt never leaves a window's name empty: it puts the
// application's name there instead, so the names are emptied again once Qt has set them.
void ClearTitle(QWidget* window) {
#ifdef LOBWERK_HAVE_XCB
    xcb_connection_t* c = X11Connection();
    if (!c) return;
    const xcb_window_t win = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t name = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    if (name != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, name, utf8, 8, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(c);
#else
    (void)window;
#endif
}

}  // namespace

struct Form::Impl {
    QMainWindow* window = nullptr;
    ClientArea* client = nullptr;
    QString menuCaption;
    std::vector<std::pair<MenuItem, QAction*>> items;
    QWidget* firstFocus = nullptr;  // the first control of the focus order holds it at opening
};

Form::Form() : win_(std::make_unique<Impl>()) {
    win_->window = new QMainWindow(nullptr, Qt::Window | Qt::FramelessWindowHint);
    win_->window->menuBar()->setNativeMenuBar(false);
    win_->client = new ClientArea(this, win_->window);
    win_->client->paintSurface = [this](const QRegion& region) {
        RunPaint();
        // Only the asked-for part reaches the screen; beyond the laid-out area, where the
        // window surface ends, the window is its background colour.
        QPainter p(win_->client);
        const QImage& image = impl().image;
        const QRect drawn(0, 0, image.width(), image.height());
        for (const QRect& r : region) {
            const QRect part = r & drawn;
            if (!part.isEmpty()) DrawInBands(p, part.topLeft(), image, part);
            for (const QRect& rest : QRegion(r).subtracted(drawn))
                p.fillRect(rest, QColor(ToQRgb(BackColor())));
        }
        // Each paint draws the surface anew, so between paints it needs no pixels at all.
        ReleaseImage();
    };
    win_->window->setCentralWidget(win_->client);
    win_->client->setFocusPolicy(Qt::NoFocus);
    SetBackColor(ButtonFaceColour());
}

Form::~Form() {
    // The controls are members of the derived window and are gone by now; their widgets went
    // with them. What is left is the window itself.
    delete win_->window;
}

Control* Form::FindControl(const std::string& name) const {
    for (Control* c : controls_) {
        if (c->Name() == name) return c;
    }
    return nullptr;
}

void Form::Unregister(Control* c) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

void Form::AddMenu(const std::string& caption, std::vector<MenuItem> items) {
    win_->menuCaption = QString::fromStdString(caption);
    QMenu* menu = win_->window->menuBar()->addMenu(win_->menuCaption);
    for (MenuItem& item : items) {
        QAction* action = nullptr;
        if (item.caption == "-") {
            action = menu->addSeparator();
        } else {
            action = menu->addAction(QString::fromStdString(item.caption));
            if (!item.shortcut.empty()) {
                action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
                // Shortcuts act whichever control has the focus.
                action->setShortcutContext(Qt::WindowShortcut);
            }
            auto handler = item.onClick;
            QObject::connect(action, &QAction::triggered, [handler] {
                if (handler) handler();
            });
        }
        win_->items.emplace_back(std::move(item), action);
    }
}

bool Form::ChooseMenuItem(const std::string& name) {
    for (auto& [item, action] : win_->items) {
        if (item.name == name && action && !action->isSeparator()) {
            action->trigger();
            return true;
        }
    }
    return false;
}

std::vector<MenuItem> Form::MenuItems() const {
    std::vector<MenuItem> out;
    for (auto& [item, action] : win_->items) {
        MenuItem copy = item;
        if (action && !action->isSeparator()) {
            copy.shortcut = action->shortcut().toString().toStdString();
        }
        out.push_back(copy);
    }
    return out;
}

std::string Form::MenuCaption() const {
    return win_->menuCaption.toStdString();
}

void Form::SetTabOrder(const std::vector<Control*>& order) {
    win_->firstFocus = order.empty() ? nullptr : order.front()->Widget();
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        if (order[i]->Widget() && order[i + 1]->Widget()) {
            QWidget::setTabOrder(order[i]->Widget(), order[i + 1]->Widget());
        }
    }
}

void Form::StackInCreationOrder() {
    // Raising from the last to the first leaves the first created on top.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if ((*it)->Widget()) (*it)->Widget()->raise();
    }
}

void Form::Load() {
    if (loaded_) return;
    loaded_ = true;
    if (OnLoad) OnLoad();
}

void Form::Show() {
    Load();
    QMainWindow* w = win_->window;
    w->winId();  // the native window must exist before its state can be set
    ClearTitle(w);
    SkipTaskbar(w, false);
    // Without a window manager a maximise does nothing, so the window starts out covering the
    // available screen already.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w->setGeometry(screen->availableGeometry());
    w->showMaximized();
    SkipTaskbar(w, true);
    w->activateWindow();
    w->raise();
    if (win_->firstFocus) win_->firstFocus->setFocus(Qt::ActiveWindowFocusReason);
}

int Form::ShowModal() {
    Show();
    return QApplication::exec();
}

void Form::Resize(int width, int height) {
    win_->window->resize(width, height);
    if (QLayout* l = win_->window->layout()) l->activate();
}

// The window surface covers the controls placed on the window and their frames, not the whole
// client area: on a large screen a maximised window is mostly empty background, which needs no
// pixels of its own.
void Form::RunPaint() {
    constexpr int kFrameReach = 4;  // the three rings of a bevel, and one to spare
    int w = 1, h = 1;
    for (Control* c : controls_) {
        if (&c->Container() != this) continue;
        const PixelRect p = c->PixelPlace();
        w = std::max(w, p.right + 1 + kFrameReach);
        h = std::max(h, p.bottom + 1 + kFrameReach);
    }
    ResizeImage(std::min(w, win_->client->width()), std::min(h, win_->client->height()));
    FillImage(BackColor());
    if (OnPaint) OnPaint();
}

Picture Form::PaintSurface() {
    RunPaint();
    return Snapshot();
}

Picture Form::Grab() {
    return ToPicture(win_->client->grab().toImage());
}

QWidget* Form::ClientWidget() const {
    return win_->client;
}
QMainWindow* Form::Window() const {
    return win_->window;
}

void Form::ImageChanged(const PixelRect&) {
    // The window surface is drawn during paints only; nothing to schedule.
}

void Form::RefreshNow() {
    win_->client->repaint();
}

}  // namespace platform
