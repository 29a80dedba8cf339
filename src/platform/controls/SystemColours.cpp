/*
 * Reads the application's palette anew at each call and converts the colour, so a caller sees a
 * palette change only by asking again.
 */
#include "platform/controls/SystemColours.h"

#include <QApplication>
#include <QPalette>

#include "platform/surface/Pictures.h"

namespace platform {

Colour ButtonFaceColour() {
    return FromQRgb(QApplication::palette().color(QPalette::Button).rgb());
}
Colour WindowColour() {
    return FromQRgb(QApplication::palette().color(QPalette::Base).rgb());
}
Colour WindowTextColour() {
    return FromQRgb(QApplication::palette().color(QPalette::Text).rgb());
}

}  // namespace platform
