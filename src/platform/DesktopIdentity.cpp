#include "platform/DesktopIdentity.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/SurfaceImpl.h"

namespace platform {

void SetDesktopIdentity(const std::string& desktopFileName, const std::vector<Picture>& icons) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(desktopFileName));
    QIcon icon;
    for (const Picture& pic : icons) {
        QImage image(pic.width, pic.height, QImage::Format_RGB32);
        for (int y = 0; y < pic.height; ++y) {
            for (int x = 0; x < pic.width; ++x) image.setPixel(x, y, ToQRgb(pic.At(x, y)));
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    QApplication::setWindowIcon(icon);
}

}  // namespace platform
