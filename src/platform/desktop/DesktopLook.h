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

}  // namespace platform
