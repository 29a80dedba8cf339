// The anchor for a New Game: the least a Qt Widgets window does for one. Borderless and
// maximised, with a field of the game's size (783 x 465) as a child widget holding its image in
// the screen's pixels, as a program written for the screen's scale would. F2 runs 1000 passes of
// the event loop, as the game's New Game does, then repaints the whole field, in bands of 64
// rows of the screen as the game paints; nothing else.
//
//     newgame_window
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {

class Field : public QWidget {
public:
    explicit Field(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(783, 465);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        const qreal ratio = devicePixelRatioF();
        if (image_.isNull() || image_.devicePixelRatio() != ratio) {
            image_ = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_RGB32);
            image_.setDevicePixelRatio(ratio);
            image_.fill(QColor(0, 255, 255));
        }
        QPainter p(this);
        const int rows = std::max(1, static_cast<int>(64 / ratio));
        const QRect asked = e->rect();
        for (int top = asked.top(); top <= asked.bottom(); top += rows) {
            const int n = std::min(rows, asked.bottom() + 1 - top);
            p.drawImage(
                QPointF(asked.left(), top), image_,
                QRectF(asked.left() * ratio, top * ratio, asked.width() * ratio, n * ratio));
        }
    }

private:
    QImage image_;
};

class Window : public QWidget {
public:
    Window() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        field_ = new Field(this);
        field_->move(8, 36);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() != Qt::Key_F2) return QWidget::keyPressEvent(e);
        for (int i = 0; i < 1000; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
        field_->repaint();
    }

private:
    Field* field_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.showMaximized();
    window.setFocus();
    return QApplication::exec();
}
