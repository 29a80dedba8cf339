#include "platform/desktop/DesktopIdentity.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "platform/desktop/FirstFrame.h"
#include "platform/surface/Pictures.h"

namespace platform {

namespace {

// An icon drawn at the moment a window asks for it. The toolkit would otherwise hold every size
// as a picture for the whole run, a third of a megabyte, to hand each new window a copy.
class DrawnIcon : public QIconEngine {
public:
    DrawnIcon(std::vector<int> sizes, std::function<ShapedPicture(int)> draw)
        : sizes_(std::move(sizes)), draw_(std::move(draw)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        // The exact size where there is one, else the smallest larger, else the largest.
        int chosen = 0;
        for (int s : sizes_) {
            if (s >= size.width() && s >= size.height() && (chosen == 0 || s < chosen)) chosen = s;
        }
        if (chosen == 0) {
            for (int s : sizes_) chosen = std::max(chosen, s);
        }
        if (chosen == 0) return QPixmap();
        QPixmap drawn = QPixmap::fromImage(ToQImage(draw_(chosen)));
        if (drawn.size() == size) return drawn;
        return drawn.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> out;
        for (int s : sizes_) out.append(QSize(s, s));
        return out;
    }
    QIconEngine* clone() const override { return new DrawnIcon(sizes_, draw_); }
    QString key() const override { return QStringLiteral("lobwerk-drawn"); }

private:
    std::vector<int> sizes_;
    std::function<ShapedPicture(int)> draw_;
};

}  // namespace

void SetDesktopIdentity(const std::string& desktopFileName, std::vector<int> sizes,
                        std::function<ShapedPicture(int)> draw) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(desktopFileName));
    // Given at once, the icon goes to the window as it is made: the toolkit converts every size
    // and sends the server a quarter of a megabyte, and the window manager reads it all, before
    // the window can show anything. A few milliseconds later nobody can tell the difference; the
    // window is kept out of the task bar anyway.
    QIcon icon(new DrawnIcon(std::move(sizes), std::move(draw)));
    AfterFirstFrame([icon] { QApplication::setWindowIcon(icon); });
}

}  // namespace platform
