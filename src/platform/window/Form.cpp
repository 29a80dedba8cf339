#include "platform/window/Form.h"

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
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "platform/controls/Control.h"
#include "platform/controls/SystemColours.h"
#include "platform/desktop/Display.h"
#include "platform/desktop/RepaintGrid.h"
#include "platform/surface/SurfaceImpl.h"
#include "platform/wayland/Compositor.h"
#include "platform/x11/NativeWindow.h"

namespace platform {

namespace {

// The client area: shows the window surface; the controls are its children.
class ClientArea : public QWidget {
public:
    explicit ClientArea(QWidget* parent) : QWidget(parent) {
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
    // On Wayland, where the compositor offers it: the window's word that it draws its own
    // decorations (it has none).
    std::unique_ptr<Decoration> decoration;
    QRgb backdropColour = 0;
    bool followsFocus = false;
    bool grabbing = false;  // a grab draws the background itself: it sees no child windows
    // The window surface keeps its pixels while the window is painted often (the status line
    // and the aiming bars change every few moments in play), and gives them back once it has
    // been still for a while: 1.9 MB, most of the difference between the waiting game and a bare
    // window (bench/startup.sh's memory row, 1.21x before, see the commit). A child of the client
    // area, named, so that a test can find it and stand in for the still second.
    QTimer* stillness = nullptr;
};

Form::Form() : win_(std::make_unique<Impl>()) {
    // The menu bar is always drawn inside the window. Said before the bar exists, the toolkit
    // also leaves out its set-up of a desktop-wide bar, which asks the session bus for a menu
    // service at start-up (tests/platform/desktop/menu_service.sh). The image plugins load all the
    // same: the bar's overflow button reads its icon from a file, and the toolkit's image reader
    // loads every plugin while it looks for one that reads it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    win_->window = new QMainWindow(nullptr, Qt::Window | Qt::FramelessWindowHint);
    win_->window->menuBar()->setNativeMenuBar(false);
    win_->client = new ClientArea(win_->window);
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
        win_->stillness->start();
    };
    constexpr int kStillForMs = 1000;
    win_->stillness = new QTimer(win_->client);
    win_->stillness->setObjectName("stillness");
    win_->stillness->setSingleShot(true);
    win_->stillness->setInterval(kStillForMs);
    QObject::connect(win_->stillness, &QTimer::timeout, [this] { ReleaseImage(); });
    win_->client->resized = [this] { UpdateBackdrop(); };
    win_->window->setCentralWidget(win_->client);
    win_->client->setFocusPolicy(Qt::NoFocus);
    SetBackColor(ButtonFaceColour());
}

Form::~Form() {
    // The controls are members of the derived window and are gone by now; their widgets went
    // with them. What is left is the window itself, whose decoration object goes first.
    win_->decoration.reset();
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
    // Where the window's pixels are a fraction of the display's, the toolkit leaves out of a
    // repaint what an opaque control in front covers grown to whole display pixels, which is
    // more than it paints itself; a control in front of another is painted over that one
    // instead (see RepaintGrid).
    if (RepaintGridStep() == 1) return;
    for (auto front = controls_.begin(); front != controls_.end(); ++front) {
        QWidget* w = (*front)->Widget();
        if (!w) continue;
        for (auto behind = std::next(front); behind != controls_.end(); ++behind) {
            QWidget* b = (*behind)->Widget();
            if (b && b->parentWidget() == w->parentWidget() &&
                b->geometry().intersects(w->geometry()))
                w->setAttribute(Qt::WA_OpaquePaintEvent, false);
        }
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
    if (!win_->followsFocus) {
        FollowInputFocus(w);
        win_->followsFocus = true;
    }
    if (!win_->backdrop) {
        if (auto backdrop = CreateBackdrop(w)) {
            win_->backdropColour = ToQRgb(BackColor());
            backdrop->Paint(win_->backdropColour);
            win_->backdrop = std::move(backdrop);
        }
    }
    // Where the window's pixels are a fraction of the display's, the menu bar ends on a whole
    // display pixel, so that the client area below it starts on one (see RepaintGrid).
    if (const int grid = RepaintGridStep(); grid > 1) {
        QMenuBar* bar = w->menuBar();
        bar->setFixedHeight((bar->sizeHint().height() + grid - 1) / grid * grid);
    }
    // Without a window manager a maximise does nothing, so the window starts out covering the
    // available screen already.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w->setGeometry(screen->availableGeometry());
    w->showMaximized();
    if (!win_->decoration) win_->decoration = SayOwnDecorations(w);
    LeaveUntitled(w);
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
    if (RepaintsWaitForFrames()) {
        win_->client->update();
        return;
    }
    win_->client->repaint();
}

}  // namespace platform
