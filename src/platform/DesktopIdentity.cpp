#include "platform/DesktopIdentity.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include "platform/SurfaceImpl.h"

namespace platform {

namespace {

// Hands the icon to the windows once the first of them has drawn itself. Given at once, it goes
// to the window as it is made: the toolkit converts every size and sends the server a quarter
// of a megabyte, and the window manager reads it all, before the window can show anything. A
// few milliseconds later nobody can tell the difference; the window is kept out of the task
// bar anyway.
class IconAfterFirstPaint : public QObject {
public:
    explicit IconAfterFirstPaint(QIcon icon) : icon_(std::move(icon)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            // Queued, so that it runs once this paint has reached the screen.
            QTimer::singleShot(0, qApp, [this] {
                QApplication::setWindowIcon(icon_);
                qApp->removeEventFilter(this);
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QIcon icon_;
    bool queued_ = false;
};

}  // namespace

void SetDesktopIdentity(const std::string& desktopFileName, const std::vector<Picture>& icons) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(desktopFileName));
    QIcon icon;
    for (const Picture& pic : icons) {
        icon.addPixmap(QPixmap::fromImage(ToQImage(pic)));
    }
    qApp->installEventFilter(new IconAfterFirstPaint(std::move(icon)));
}

}  // namespace platform
