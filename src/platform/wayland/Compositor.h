#pragma once
// The Wayland room: everything only Wayland does lives in this folder, and nothing outside it
// includes a Wayland header. This header is the small interface the rest of the platform calls
// once the toolkit runs (Output.h measures the output before it starts). The calls on the
// toolkit's own connection (Connection.cpp) are built where the Wayland client library, its
// scanner and protocols and the toolkit's platform headers are found; elsewhere None.cpp stands
// in for them and they answer as on another windowing system. What needs none of those headers
// (Frames.cpp: whether the program is on Wayland, the pacing of the paints, the lost
// connection's one line) holds in every build.
//
// What a window asks of the compositor that the toolkit has no call for: to draw a dialog's
// frame and caption (the xdg-decoration protocol), and to know that the borderless game window
// draws its own (it has none). The toolkit asks for server-side decorations only for windows
// with a frame, and lets the compositor choose their mode; its own client-side decorations
// bring in the GL stack (see desktop/Display.cpp), so they stay off.
#include <memory>

class QWidget;

namespace platform {

// Whether the toolkit's windows are on a Wayland compositor.
bool OnWayland();

// Whether the compositor offers the xdg-decoration protocol: it can be asked to draw a
// window's frame, and told that a window draws its own.
bool CompositorOffersDecorations();

// A window's decoration object, said to the compositor once the window is shown and before it
// shows its first picture; destroyed before the window is hidden, as the protocol asks.
class Decoration {
public:
    Decoration() = default;
    Decoration(const Decoration&) = delete;
    Decoration& operator=(const Decoration&) = delete;
    virtual ~Decoration() = default;

    // Whether the compositor draws the window's frame and caption, as it last answered.
    virtual bool CompositorDraws() const = 0;
};

// Before a dialog is first shown: on Wayland, the toolkit is kept from asking about its frame
// itself (only one decoration object may be made for a window), so that AskForFrame can.
void LeaveFrameToAsk(QWidget* dialog);

// Once the dialog is shown: asks the compositor to draw its frame and caption, and waits for
// its answer. Null where the compositor has no such protocol, or the toolkit is not on
// Wayland (there the window manager frames every dialog).
std::unique_ptr<Decoration> AskForFrame(QWidget* dialog);

// Once the borderless window is shown: tells the compositor that the window draws its own
// decorations, so that a compositor that honours it draws no title bar and no border. Null
// where the compositor has no such protocol. Some compositors draw their own all the same (a
// tiling one, on the windows it tiles): CompositorDraws() then says so.
std::unique_ptr<Decoration> SayOwnDecorations(QWidget* window);

// Once the window is shown: leaves it without a title. The toolkit never leaves a window's
// title empty (it gives the application's name instead), and a compositor shows that over the
// window or names a second window of the same title apart ("Lobwerk <2>"). A task bar finds
// the program by its application id all the same.
void LeaveUntitled(QWidget* window);

// While a modal dialog is open, the keys the compositor sends to another of the program's
// windows go to the dialog instead. The toolkit drops every key for a window that a modal
// dialog blocks, and a Wayland compositor hands the keyboard to whatever window is clicked:
// after a click on the window behind the dialog no key would reach anything. Ends when the
// object goes; does nothing where the toolkit is not on Wayland (a window manager on X11 keeps
// the keyboard with a modal dialog itself).
class KeysToDialog {
public:
    KeysToDialog() = default;
    KeysToDialog(const KeysToDialog&) = delete;
    KeysToDialog& operator=(const KeysToDialog&) = delete;
    virtual ~KeysToDialog() = default;
};
std::unique_ptr<KeysToDialog> SendKeysTo(QWidget* dialog);

// Where the compositor ends, the toolkit finds its connection broken on two threads at once,
// and each says so before the program ends: the one line a lost display is worth came twice.
// From this call on, only the first is written. Called before the toolkit starts.
void SayALostConnectionOnce();

// Whether a repaint asked for at once waits for the compositor's next frame instead. A Wayland
// compositor that has not yet taken the window's last picture keeps its buffer, and the toolkit
// then paints into a new one of the whole window's size (33 MB at 3840 x 2160), which it keeps
// to the end: repaints in quick succession, faster than the compositor's frames, leave the
// window holding three, four or five such buffers. Updates wait for the compositor's frames
// once PaintAtCompositorFrames has been called.
bool RepaintsWaitForFrames();

// On Wayland, from then on every window paints when the compositor asks for its next frame, not
// as soon as something in it changed. The toolkit's widgets paint at once, as an event they post
// themselves; a compositor that holds the last picture until its own next frame (mutter does,
// when no screen cast copies each picture at once) then leaves the window painting into a new
// buffer of its whole size, which the toolkit keeps. A New Game paints twice in a row, the
// status line and then the field, and so cost a second such buffer (16 MB at 2560 x 1600).
// Elsewhere nothing changes.
void PaintAtCompositorFrames();

}  // namespace platform
