#include "platform/DesktopIdentity.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include "platform/SurfaceImpl.h"

namespace platform {

void SetDesktopIdentity(const std::string& desktopFileName, const std::vector<Picture>& icons) {
    QGuiApplication::setDesktopFileName(QString::fromStdString(desktopFileName));
    QIcon icon;
    for (const Picture& pic : icons) {
        icon.addPixmap(QPixmap::fromImage(ToQImage(pic)));
    }
    QApplication::setWindowIcon(icon);
}

}  // namespace platform
