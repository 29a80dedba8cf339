// The anchor for a flight step: a Qt Widgets window of the game's shape, as any program on this
// toolkit would draw it. Borderless and maximised, a menu bar in the window, a field (783 x 465)
// and a readout (120 x 20, in front of the field's corner) as child widgets, each painting the
// asked part of its own image.
//
//     shaped_window
//
// Space starts 64 repaints a second, stopped by the next Space: each repaints an 8 x 8 and a
// 40 x 30 part of the field (a shell, a tank) and the whole readout, each with new pixels.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

// A child that paints the asked part of its image, as the game's picture boxes do.
class ImageWidget : public QWidget {
public:
    ImageWidget(QWidget* parent, QSize size, QColor colour)
        : QWidget(parent), image(size, QImage::Format_RGB32) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        image.fill(colour);
        resize(size);
    }
    QImage image;

    void Fill(const QRect& r, QRgb colour) {
        QPainter(&image).fillRect(r, QColor(colour));
        update(r);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        for (const QRect& r : e->region()) p.drawImage(r.topLeft(), image, r);
    }
};

class ShapedWindow : public QWidget {
public:
    ShapedWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        auto* bar = new QMenuBar(this);
        for (const char* title : {"&Game", "&Help"}) {
            QMenu* menu = bar->addMenu(QString::fromLatin1(title));
            menu->addAction(QStringLiteral("New Game"));
            menu->addAction(QStringLiteral("Pause"));
        }
        const int top = bar->sizeHint().height();
        field_ = new ImageWidget(this, QSize(783, 465), QColor(0, 255, 255));
        field_->move(8, top + 16);
        readout_ = new ImageWidget(this, QSize(120, 20), QColor(192, 192, 192));
        readout_->move(8, top + 16);
        setFocusPolicy(Qt::StrongFocus);
        ticks_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks_, &QTimer::timeout, [this] { Tick(); });
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        for (const QRect& r : e->region()) p.fillRect(r, QColor(192, 192, 192));
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space) {
            if (ticks_.isActive()) {
                ticks_.stop();
            } else {
                ticks_.start(1000 / 64);
            }
        } else {
            QWidget::keyPressEvent(e);
        }
    }

private:
    void Tick() {
        ++frame_;
        const QRgb colour = frame_ & 1 ? 0xFFFFAF00u : 0xFF00FFFFu;
        const int x = 20 + (frame_ * 3) % 700;
        field_->Fill(QRect(x, 40 + (frame_ % 300), 8, 8), colour);
        field_->Fill(QRect(200, 380, 40, 30), colour);
        readout_->Fill(readout_->image.rect(), colour);
    }

    ImageWidget* field_;
    ImageWidget* readout_;
    QTimer ticks_;
    int frame_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ShapedWindow window;
    window.showMaximized();
    window.setFocus();
    return QApplication::exec();
}
