#include "platform/desktop/RepaintGrid.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/desktop/Display.h"
#include "platform/wayland/Compositor.h"

namespace platform {

namespace {

int Grid() {
    static const int grid = RepaintGridStep();
    return grid;
}

int Down(int v, int grid) {
    return v >= 0 ? v / grid * grid : -((-v + grid - 1) / grid * grid);
}

bool OnGrid(const QRect& r, int grid) {
    return r.left() % grid == 0 && r.top() % grid == 0 && (r.right() + 1) % grid == 0 &&
           (r.bottom() + 1) % grid == 0;
}

// The parts of each window, in its coordinates, already asked for on the grid: those for the
// next frame, and those the frame being painted covers. A paint inside the latter is on the
// grid as a whole even where one widget's share of it is not.
struct Frames {
    QHash<const QWidget*, QRegion> asked;
    QHash<const QWidget*, QRegion> painting;
};

Frames& OnGridFrames() {
    static Frames frames;
    return frames;
}

// The grown part, in the window's coordinates, handed out to the widget and its containers.
QRegion GrownInWindow(QWidget* widget, const QRect& r) {
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return QRegion(GrownToRepaintGrid(widget, r).translated(at));
}

class GridKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) {
            StartFrame(target);
        } else if (event->type() == QEvent::Paint && target->isWidgetType()) {
            Painting(static_cast<QWidget*>(target), static_cast<QPaintEvent*>(event)->region());
        }
        return false;
    }

private:
    static void StartFrame(QObject* target) {
        const QWidget* window = nullptr;
        if (target->isWidgetType()) {
            window = static_cast<QWidget*>(target)->window();
        } else if (auto* handle = qobject_cast<QWindow*>(target)) {
            for (const QWidget* top : QApplication::topLevelWidgets()) {
                if (top->windowHandle() == handle) window = top;
            }
        }
        if (!window) return;
        Frames& frames = OnGridFrames();
        frames.painting[window] = frames.asked.take(window);
    }

    // A paint off the grid that no part asked for on the grid covers is the toolkit's own; the
    // same part grown to the grid is repainted in the next frame, which covers its paints.
    static void Painting(QWidget* widget, const QRegion& region) {
        const QWidget* window = widget->window();
        const QPoint at = widget->mapTo(window, QPoint(0, 0));
        const QRegion inWindow = region.translated(at);
        if ((inWindow - OnGridFrames().painting.value(window)).isEmpty()) return;
        bool off = false;
        for (const QRect& r : inWindow) off = off || !OnGrid(r, Grid());
        if (!off) return;
        QPointer<QWidget> alive(widget);
        const QRect part = region.boundingRect();
        QTimer::singleShot(0, widget, [alive, part] {
            if (alive) UpdateOnRepaintGrid(alive, part);
        });
    }
};

}  // namespace

QRect GrownToGrid(const QRect& r, QPoint at, int grid) {
    if (grid == 1) return r;
    const QRect w = r.translated(at);
    const int left = Down(w.left(), grid), top = Down(w.top(), grid);
    const int right = Down(w.right() + grid, grid), bottom = Down(w.bottom() + grid, grid);
    return QRect(left, top, right - left, bottom - top).translated(-at);
}

QRect GrownToRepaintGrid(const QWidget* widget, const QRect& r) {
    const int grid = Grid();
    if (grid == 1) return r;
    return GrownToGrid(r, widget->mapTo(widget->window(), QPoint(0, 0)), grid);
}

void UpdateOnRepaintGrid(QWidget* widget, const QRect& r) {
    const QRect part = r.isEmpty() ? widget->rect() : r;
    if (Grid() == 1) {
        widget->update(part);
        return;
    }
    QWidget* window = widget->window();
    OnGridFrames().asked[window] += GrownInWindow(widget, part);
    // Each widget from this one outwards repaints what of the grown part lies within it and
    // not within the one before.
    QRegion rest(GrownToRepaintGrid(widget, part));
    for (QWidget* w = widget; w && !rest.isEmpty(); w = w->parentWidget()) {
        const QRegion mine = rest & w->rect();
        if (!mine.isEmpty()) w->update(mine);
        rest -= w->rect();
        if (w->isWindow()) break;
        rest.translate(w->pos());
    }
}

void RepaintOnRepaintGrid(QWidget* widget, const QRegion& region) {
    if (RepaintsWaitForFrames()) {
        for (const QRect& r : region) UpdateOnRepaintGrid(widget, r);
        return;
    }
    if (Grid() == 1) {
        widget->repaint(region);
        return;
    }
    // The window repaints the grown part as a whole, every widget in it its share.
    QWidget* window = widget->window();
    QRegion grown;
    for (const QRect& r : region) grown += GrownInWindow(widget, r);
    Frames& frames = OnGridFrames();
    const QRegion before = frames.painting.value(window);
    frames.painting[window] = grown;
    window->repaint(grown);
    frames.painting[window] = before;
}

void KeepRepaintsOnGrid() {
    if (Grid() == 1) return;
    qApp->installEventFilter(new GridKeeper(qApp));
}

}  // namespace platform
