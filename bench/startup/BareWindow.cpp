// The anchor for start-up and memory: the least a Qt Widgets program shows, one empty window,
// borderless and maximised like the game's own.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.showMaximized();
    return QApplication::exec();
}
