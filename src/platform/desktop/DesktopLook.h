#pragma once
// What the program takes from the desktop's look, and what it leaves there.

namespace platform {

// On a desktop built on GTK (GNOME, Cinnamon, Unity, MATE, Xfce, LXDE) the toolkit would load
// its GTK theme, and GTK brings the GL driver (Mesa's software rasteriser and LLVM where there
// is no GPU) into a program that only ever draws raster pixels: 105 MB resident at start on
// 1280 x 800 against 40 MB on any other desktop. The GTK theme gives this toolkit release no
// colours of its own, so the window colours the game shows are the same without it. Left alone
// when the user has named a theme (QT_QPA_PLATFORMTHEME). Call before the toolkit starts.
void KeepTheDesktopLookOffGtk();

// Whether the toolkit, started now, would try its GTK theme first: a desktop built on GTK is
// named (XDG_CURRENT_DESKTOP, else DESKTOP_SESSION or GNOME_DESKTOP_SESSION_ID), and no theme is.
bool ToolkitWouldTryGtkTheme();

// The menu bar asks the style for the icon of its button for menus that do not fit, which never
// shows here. The icon comes from a picture file, and reading it has the toolkit load every
// picture format it has a plugin for at start: three plugins and the JPEG library, 0.2 MB. The
// style the toolkit chose (or the user, by QT_STYLE_OVERRIDE) is kept for everything else and
// gives that button no icon. Call once the toolkit has started, before the first window.
void LeaveTheStylesIconsOut();

}  // namespace platform
