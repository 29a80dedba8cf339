// The anchor for a key's way to the screen: a borderless, maximised Qt Widgets window whose
// arrow keys move a horizontal scroll bar one step and write its value into a label, the least
// an aiming key has to show.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QWidget>

namespace {

class ArrowWindow : public QWidget {
public:
    ArrowWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        bar_ = new QScrollBar(Qt::Horizontal, this);
        bar_->setGeometry(80, 500, 300, 17);
        bar_->setRange(-90, 90);
        bar_->setValue(0);
        bar_->setFocusPolicy(Qt::NoFocus);
        label_ = new QLabel(QStringLiteral("0"), this);
        label_->setGeometry(400, 500, 40, 17);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        int step = 0;
        switch (e->key()) {
            case Qt::Key_Left:
            case Qt::Key_Down:
                step = -1;
                break;
            case Qt::Key_Right:
            case Qt::Key_Up:
                step = 1;
                break;
            default:
                QWidget::keyPressEvent(e);
                return;
        }
        bar_->setValue(bar_->value() + step);
        label_->setText(QString::number(bar_->value()));
    }

private:
    QScrollBar* bar_;
    QLabel* label_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ArrowWindow window;
    window.showMaximized();
    window.setFocus();
    return QApplication::exec();
}
