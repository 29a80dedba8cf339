#include "platform/desktop/FirstFrame.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

namespace platform {
namespace {

// Watches every object's events until the first paint, then takes itself away. Owned by the
// application, so that a run that never paints does not leave it behind.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(std::function<void()> work) : QObject(qApp), work_(std::move(work)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            // Queued, so that it runs once this paint has reached the screen.
            QTimer::singleShot(0, qApp, [this] {
                qApp->removeEventFilter(this);
                work_();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> work_;
    bool queued_ = false;
};

}  // namespace

void AfterFirstFrame(std::function<void()> work) {
    qApp->installEventFilter(new FirstPaintWatch(std::move(work)));
}

}  // namespace platform
