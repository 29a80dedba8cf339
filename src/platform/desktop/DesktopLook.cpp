#include "platform/desktop/DesktopLook.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QGuiApplication>
#include <cstdlib>

namespace platform {

namespace {

// The desktop as the toolkit names it: XDG_CURRENT_DESKTOP, else the older variables GNOME
// sessions set.
QByteArrayList DesktopNames() {
    const QByteArray current = qgetenv("XDG_CURRENT_DESKTOP");
    if (!current.isEmpty()) return current.toUpper().split(':');
    if (qgetenv("DESKTOP_SESSION").toLower() == "gnome" ||
        qEnvironmentVariableIsSet("GNOME_DESKTOP_SESSION_ID"))
        return {"GNOME"};
    return {};
}

// The desktops for which the toolkit tries its GTK theme before any other.
bool BuiltOnGtk(const QByteArray& desktop) {
    static const QByteArrayList gtk = {"GNOME", "X-CINNAMON", "UNITY", "MATE", "XFCE", "LXDE"};
    return gtk.contains(desktop);
}

}  // namespace

void KeepTheDesktopLookOffGtk() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME")) return;
    for (const QByteArray& desktop : DesktopNames()) {
        if (!BuiltOnGtk(desktop)) continue;
        // The toolkit then takes its plain theme, the one it shows on a desktop it does not
        // know; the style, fonts and colours of a desktop that names none.
        QGuiApplication::setDesktopSettingsAware(false);
        return;
    }
}

}  // namespace platform
