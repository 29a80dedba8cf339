#pragma once
// The X11 room: every call to xcb in the program lives in this folder, and nothing outside it
// includes an xcb header. Its headers are the small interface the rest of the platform calls:
// this one for what the window asks of the windowing system, KeyRepeat.h for held keys,
// Screen.h for measuring the X screen before the toolkit starts. The folder is built only where
// xcb is found; elsewhere None.cpp stands in for all of it and does nothing (the X display then
// counts as refusing).
//
// What the window asks of the windowing system that the toolkit has no call for: to stay out of
// the task bar, to show no title text, and a background that the server fills by itself. On
// X11 these are done with xcb (Window.cpp); on another windowing system, Wayland say, the calls
// find no X connection and do nothing.
#include <QRgb>
#include <cstddef>
#include <memory>

class QRect;
class QWidget;

namespace platform {

// Keeps the window out of the task bar: said on the window itself before it is mapped
// (`mapped` false), and to the window manager once it is (`mapped` true).
void SkipTaskbar(QWidget* window, bool mapped);

// Empties the window's title text, which the toolkit fills with the application's name.
void ClearTitle(QWidget* window);

// Keeps the toolkit's idea of the active window in step with the X server's input focus. A
// window manager may hand the keyboard back to the window while a modal box is still closing:
// the toolkit then passes the focus on to the box, which is going, and afterwards counts no
// window of its own as active although the X server's focus is on the window. Its keys still
// reach the window, but its shortcuts (the menu's F2) act only in an active one: under KDE's
// window manager, after a click on the window behind the credits box, F2 did nothing until the
// next click. From this call on, whenever the toolkit finds no window active while the X
// server's focus is on WINDOW, it is told that WINDOW is.
void FollowInputFocus(QWidget* window);

// Child windows that the X server fills with one colour by itself, whenever a part of them comes
// into view. On a large screen the maximised window is mostly empty background beyond the
// laid-out controls; covered by these, that background needs no pixels of the program's own.
// They ask for no events, so the pointer's go on to the window as if they were not there, and
// the toolkit sets its cursor and keeps its focus as before.
class Backdrop {
public:
    Backdrop() = default;
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;
    virtual ~Backdrop() = default;

    // The colour every part is filled with from now on.
    virtual void Paint(QRgb colour) = 0;
    // Places part `i` at `place` in the parent window's pixels; an empty place hides it.
    virtual void Place(size_t i, const QRect& place) = 0;

    static constexpr size_t kParts = 2;
};

// Makes the parts inside `parent`, hidden; null where the windowing system is not X.
std::unique_ptr<Backdrop> CreateBackdrop(QWidget* parent);

}  // namespace platform
