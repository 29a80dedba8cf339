#include "platform/desktop/DesktopLook.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QProxyStyle>
#include <algorithm>

namespace platform {

namespace {

class NoExtensionIcons : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton ||
            icon == SP_ToolBarVerticalExtensionButton) {
            return QIcon();
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

// The desktop as the toolkit names it: XDG_CURRENT_DESKTOP, else the variables older sessions
// set, in the toolkit's order.
QByteArrayList DesktopNames() {
    const QByteArray current = qgetenv("XDG_CURRENT_DESKTOP");
    if (!current.isEmpty()) return current.toUpper().split(':');
    if (!qEnvironmentVariableIsEmpty("KDE_FULL_SESSION")) return {"KDE"};
    if (!qEnvironmentVariableIsEmpty("GNOME_DESKTOP_SESSION_ID")) return {"GNOME"};
    // May be the path of a session file.
    QByteArray session = qgetenv("DESKTOP_SESSION");
    session = session.mid(session.lastIndexOf('/') + 1);
    if (session.endsWith(".desktop")) session.chop(8);
    if (session == "gnome") return {"GNOME"};
    if (session == "xfce") return {"XFCE"};
    return {};
}

// The desktops for which the toolkit tries its GTK theme before any other.
bool BuiltOnGtk(const QByteArray& desktop) {
    static const QByteArrayList gtk = {"GNOME", "X-CINNAMON", "UNITY", "MATE", "XFCE", "LXDE"};
    return gtk.contains(desktop);
}

}  // namespace

bool ToolkitWouldTryGtkTheme() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME")) return false;
    const QByteArrayList desktops = DesktopNames();
    return std::any_of(desktops.begin(), desktops.end(), BuiltOnGtk);
}

void KeepTheDesktopLookOffGtk() {
    // The toolkit then takes its plain theme, the one it shows on a desktop it does not know:
    // the style, fonts and colours of a desktop that names none.
    if (ToolkitWouldTryGtkTheme()) QGuiApplication::setDesktopSettingsAware(false);
}

void LeaveTheStylesIconsOut() {
    // The application's style becomes the wrapper's base, and stays with it.
    QApplication::setStyle(new NoExtensionIcons(QApplication::style()));
}

}  // namespace platform
