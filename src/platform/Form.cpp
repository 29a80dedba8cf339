#include "platform/Form.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/Controls.h"
#include "platform/surface/SurfaceImpl.h"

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
    std::function<void()> resized;

protected:
    void paintEvent(QPaintEvent* e) override {
        if (paintSurface) paintSurface(e->region());
    }
    void resizeEvent(QResizeEvent*) override {
        if (resized) resized();
    }

private:
    Form* form_;
};

#ifdef LOBWERK_HAVE_XCB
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
    const xcb_atom_t name = Atoms(c).name;
    const xcb_atom_t utf8 = Atoms(c).utf8;
    if (name != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, name, utf8, 8, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(c);
#else
    (void)window;
#endif
}

// Child windows that the X server fills with one colour by itself, whenever a part of them comes
// into view. On a large screen the maximised window is mostly empty background beyond the
// laid-out controls; covered by these, that background needs no pixels of the program's own.
// They ask for no events, so the pointer's go on to the window as if they were not there, and
// the toolkit sets its cursor and keeps its focus as before.
class Backdrop {
public:
    Backdrop() = default;
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;
    ~Backdrop() {
#ifdef LOBWERK_HAVE_XCB
        if (c_ && !xcb_connection_has_error(c_)) {
            for (const Part& p : parts_) xcb_destroy_window(c_, p.window);
            xcb_flush(c_);
        }
#endif
    }

    // Makes the windows inside `parent`, hidden; false where the windowing system is not X.
    bool Create(QWidget* parent) {
#ifdef LOBWERK_HAVE_XCB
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
#else
        (void)parent;
        return false;
#endif
    }

    void Paint(QRgb colour) {
#ifdef LOBWERK_HAVE_XCB
        const uint32_t pixel = PixelOf(colour);
        for (Part& p : parts_) {
            xcb_change_window_attributes(c_, p.window, XCB_CW_BACK_PIXEL, &pixel);
            if (p.shown) xcb_clear_area(c_, 0, p.window, 0, 0, 0, 0);
        }
        xcb_flush(c_);
#else
        (void)colour;
#endif
    }

    // Places part `i` at `place` in the parent window's pixels; an empty place hides it.
    void Place(size_t i, const QRect& place) {
#ifdef LOBWERK_HAVE_XCB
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
#else
        (void)i;
        (void)place;
#endif
    }

    static constexpr size_t kParts = 2;

private:
#ifdef LOBWERK_HAVE_XCB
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
#endif
};

// A menu of the window's menu bar. Closed by a key without a command (Escape above all), a menu
// hands the keyboard to the menu bar, which then keeps it: the space bar would open the menu
// again and the arrows would walk the bar instead of aiming. This one gives the keyboard back
// to the control that had it before the menu opened, as choosing a command does.
class WindowMenu : public QMenu {
public:
    WindowMenu(const QString& title, QMenuBar* bar) : QMenu(title, bar), bar_(bar) {
        // Followed all along rather than looked up when the menu opens: reached by keyboard,
        // the menu bar has taken the keyboard by then.
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (now && now != bar_ && now->window() == bar_->window()) returnTo_ = now;
        });
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        QMenu::keyPressEvent(e);
        // Only when no control of the window has had the keyboard yet is there none to go
        // back to; the menu bar keeps it then.
        if (!isVisible() && bar_->hasFocus() && returnTo_)
            returnTo_->setFocus(Qt::MenuBarFocusReason);
    }

private:
    QMenuBar* bar_;
    QPointer<QWidget> returnTo_;
};

}  // namespace

struct Form::Impl {
    QMainWindow* window = nullptr;
    ClientArea* client = nullptr;
    QString menuCaption;
    std::vector<std::pair<MenuItem, QAction*>> items;
    QWidget* firstFocus = nullptr;  // the first control of the focus order holds it at opening
    // Beyond the laid-out area: right of it, and below it. Empty until the window is shown on a
    // windowing system that fills them; until then the client area paints that part itself.
    std::unique_ptr<Backdrop> backdrop;
    QRgb backdropColour = 0;
    bool grabbing = false;  // a grab draws the background itself: it sees no child windows
};

Form::Form() : win_(std::make_unique<Impl>()) {
    // The menu bar is always drawn inside the window. Said before the bar exists, the toolkit
    // also leaves out its set-up of a desktop-wide bar, which asks the session bus for a menu
    // service and, with it, loaded every image plugin at start-up.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    win_->window = new QMainWindow(nullptr, Qt::Window | Qt::FramelessWindowHint);
    win_->window->menuBar()->setNativeMenuBar(false);
    win_->client = new ClientArea(this, win_->window);
    win_->client->paintSurface = [this](const QRegion& region) {
        RunPaint(region);
        // Only the asked-for part reaches the screen; beyond the laid-out area, where the
        // window surface ends, the window is its background colour.
        QPainter p(win_->client);
        const QRect drawn(QPoint(0, 0), impl().Size());
        const bool backdropShows = win_->backdrop && !win_->grabbing;
        for (const QRect& r : region) {
            const QRect part = r & drawn;
            if (!part.isEmpty()) impl().PaintOnto(p, part.topLeft(), part);
            if (backdropShows) continue;
            for (const QRect& rest : QRegion(r).subtracted(drawn))
                p.fillRect(rest, QColor(ToQRgb(BackColor())));
        }
    };
    win_->client->resized = [this] { UpdateBackdrop(); };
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
    QMenuBar* bar = win_->window->menuBar();
    auto* menu = new WindowMenu(win_->menuCaption, bar);
    bar->addMenu(menu);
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
    if (!win_->backdrop) {
        auto backdrop = std::make_unique<Backdrop>();
        if (backdrop->Create(w)) {
            win_->backdropColour = ToQRgb(BackColor());
            backdrop->Paint(win_->backdropColour);
            win_->backdrop = std::move(backdrop);
        }
    }
    // Without a window manager a maximise does nothing, so the window starts out covering the
    // available screen already.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w->setGeometry(screen->availableGeometry());
    w->showMaximized();
    UpdateBackdrop();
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
QSize Form::LaidOutSize() const {
    constexpr int kFrameReach = 4;  // the three rings of a bevel, and one to spare
    int w = 1, h = 1;
    for (Control* c : controls_) {
        if (&c->Container() != this) continue;
        const PixelRect p = c->PixelPlace();
        w = std::max(w, p.right + 1 + kFrameReach);
        h = std::max(h, p.bottom + 1 + kFrameReach);
    }
    return QSize(w, h).boundedTo(win_->client->size());
}

// Only what the paint shows is filled: the rest of the surface is not copied to the screen, and
// the paint handler draws the same frames on it again.
void Form::RunPaint(const QRegion& shown) {
    const QSize size = LaidOutSize();
    ResizeImage(size.width(), size.height());
    for (const QRect& r : shown)
        FillImage(BackColor(), PixelRect{r.left(), r.top(), r.right(), r.bottom()});
    if (OnPaint) OnPaint();
    UpdateBackdrop();
}

// The backdrop covers the client area beyond the laid-out part, in the background colour.
void Form::UpdateBackdrop() {
    if (!win_->backdrop) return;
    const QRgb colour = ToQRgb(BackColor());
    if (colour != win_->backdropColour) {
        win_->backdropColour = colour;
        win_->backdrop->Paint(colour);
    }
    // In the native window's pixels: the toolkit's logical pixels times its scale.
    const qreal scale = win_->window->devicePixelRatioF();
    auto native = [scale](const QRect& r) {
        return QRect(qRound(r.x() * scale), qRound(r.y() * scale), qRound(r.width() * scale),
                     qRound(r.height() * scale));
    };
    const QSize area = win_->client->size();
    const QSize laid = LaidOutSize();
    const QPoint at = win_->client->mapTo(win_->window, QPoint(0, 0));
    win_->backdrop->Place(0, native(QRect(at.x() + laid.width(), at.y(),
                                          area.width() - laid.width(), area.height())));
    win_->backdrop->Place(1, native(QRect(at.x(), at.y() + laid.height(), laid.width(),
                                          area.height() - laid.height())));
}

Picture Form::PaintSurface() {
    RunPaint(QRect(QPoint(0, 0), LaidOutSize()));
    return Snapshot();
}

Picture Form::Grab() {
    win_->grabbing = true;
    const QImage shot = win_->client->grab().toImage();
    win_->grabbing = false;
    return ToPicture(shot);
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
