#include <QCoreApplication>
#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <mutex>

#include "platform/wayland/Compositor.h"

// What the Wayland room decides with the toolkit's public calls alone: whether the program is on
// Wayland, the pacing of every window's paints at the compositor's frames, and the one line of a
// lost connection. Built in every build, the Wayland headers there or not.

namespace platform {

namespace {

// A window's paint, which its widget asks for by an event to itself, is held back and asked of
// the window instead: on Wayland the toolkit hands a window that asks the event only once the
// compositor has sent the frame that follows the last picture, or at once when that frame has
// come. What changes meanwhile is painted together then. An exposure that comes straight after
// a picture (a window is reconfigured as it gains or loses the keyboard, and then paints what
// has changed in it and sends the picture at once) waits for the next frame the same way.
// Each event the toolkit hands the window must end in a picture, or it hands the window no
// further one: with nothing left to paint, one pixel is painted again.
class FramePacer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (replaying_) {
            if (type == QEvent::Paint) painted_ = true;
            return false;
        }
        if (type != QEvent::UpdateRequest && type != QEvent::Expose) return false;
        if (target->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(target);
            QWindow* handle = widget->windowHandle();
            if (type != QEvent::UpdateRequest || !widget->isWindow() || !handle) return false;
            if (!windows_.contains(handle)) {
                connect(handle, &QObject::destroyed, this,
                        [this, handle] { windows_.remove(handle); });
            }
            windows_[handle].widget = widget;
            handle->requestUpdate();
            return true;
        }
        auto* handle = qobject_cast<QWindow*>(target);
        const auto found = handle ? windows_.find(handle) : windows_.end();
        if (found == windows_.end()) return false;
        Window& w = *found;
        QWidget* widget = w.widget;
        if (!widget) {
            windows_.erase(found);
            return false;
        }
        if (type == QEvent::Expose) {
            const bool exposed = handle->isExposed();
            const bool shownAgain = exposed && w.hidden;
            w.hidden = !exposed;
            if (shownAgain) {
                // When the compositor is slow to answer a picture, the toolkit counts the window
                // hidden until the answer comes, then shows it again by this exposure alone: an
                // event asked of the window meanwhile is not handed over, and asking again does
                // nothing while it is outstanding. Only the answer to a further picture hands
                // it over; the toolkit sends none for this exposure when nothing in the window
                // has changed (its last picture is still the compositor's). So the exposure
                // is the toolkit's to paint, and one pixel is painted again after it.
                replaying_ = true;
                QCoreApplication::sendEvent(handle, event);
                widget->repaint(QRect(0, 0, 1, 1));
                replaying_ = false;
                w.exposureHeld = false;
                w.pictureOut = true;
                return true;
            }
            if (w.pictureOut && exposed) {
                w.exposureHeld = true;
                handle->requestUpdate();
                return true;
            }
            w.pictureOut = true;
            return false;
        }
        // The compositor has taken the last picture, or there was none.
        replaying_ = true;
        painted_ = false;
        if (w.exposureHeld) {
            // Shown again whole: the part it named is the toolkit's to read.
            QExposeEvent exposure(QRegion(QRect(QPoint(0, 0), handle->size())));
            QCoreApplication::sendEvent(handle, &exposure);
        } else {
            QEvent paint(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(widget, &paint);
            if (!painted_) widget->repaint(QRect(0, 0, 1, 1));
        }
        replaying_ = false;
        w.exposureHeld = false;
        w.pictureOut = true;
        return true;
    }

private:
    struct Window {
        QPointer<QWidget> widget;
        bool pictureOut = false;    // sent since the toolkit last handed the window its event
        bool exposureHeld = false;  // until the toolkit does
        bool hidden = false;        // by the last exposure the toolkit sent the window
    };
    QHash<QWindow*, Window> windows_;
    bool replaying_ = false;
    bool painted_ = false;
};

QtMessageHandler toolkitHandler = nullptr;
std::mutex lostLock;
bool lostSaid = false;

void OneLineForALostConnection(QtMsgType type, const QMessageLogContext& context,
                               const QString& message) {
    if (!message.startsWith(QLatin1String("The Wayland connection broke"))) {
        toolkitHandler(type, context, message);
        return;
    }
    // Written under the lock: the other thread, which ends the program as soon as this
    // returns, waits until the line is out.
    const std::lock_guard<std::mutex> hold(lostLock);
    if (lostSaid) return;
    lostSaid = true;
    toolkitHandler(type, context, message);
}

}  // namespace

bool OnWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

bool RepaintsWaitForFrames() {
    static const bool wait = OnWayland();
    return wait;
}

void PaintAtCompositorFrames() {
    if (!OnWayland()) return;
    qApp->installEventFilter(new FramePacer(qApp));
}

void SayALostConnectionOnce() {
    if (!toolkitHandler) toolkitHandler = qInstallMessageHandler(OneLineForALostConnection);
}

}  // namespace platform
