#pragma once
// A window of the program destroyed from outside. Some task managers and scripts (`xdotool
// windowclose`) destroy a client's window instead of asking it to close; the toolkit then keeps
// running with no window to show, the audio output open, for ever. The program ends instead,
// as it does when the display connection is lost.

namespace platform {

// From now on, when the X server reports one of the program's windows destroyed while the
// toolkit still holds it (the main window, the credits box, a menu), prints one line to standard
// error and ends the process at once with status 1, whatever loop it is in: the event loop, a
// wait, a modal box. Does nothing where the program is not on X11. Called once the toolkit is
// up.
void EndWhenAWindowIsDestroyed();

// Where a desktop theme has brought a toolkit of its own (GTK, through the theme the user named
// with QT_QPA_PLATFORMTHEME), that toolkit opens a second connection to the X server through
// the X library and takes over the library's handling of its loss: when the server goes, it
// may end the process first, with status 1 and no word. From now on a connection the X library
// loses ends the program with the one line this toolkit's own would have printed. Does nothing
// where nobody had taken the handling over. Called once the toolkit is up.
void KeepTheLostDisplaysLine();

}  // namespace platform
