#include "platform/x11/KeyRepeat.h"
#include "platform/x11/NativeWindow.h"
#include "platform/x11/Screen.h"
#include "platform/x11/WindowLoss.h"

namespace platform {

// Where xcb is absent, this file stands in for the whole folder: the window asks nothing of the
// windowing system beyond what the toolkit does (it shows in the task bar, keeps the title the
// toolkit gives it and paints its whole background itself), and held keys repeat as the toolkit
// reports them. The X display is never measured: to the program's start it refuses, as a
// display the program cannot speak to.

void SkipTaskbar(QWidget*, bool) {}

void ClearTitle(QWidget*) {}

void FollowInputFocus(QWidget*) {}

std::unique_ptr<Backdrop> CreateBackdrop(QWidget*) {
    return nullptr;
}

void RepeatHeldKeysWithoutReleases() {}

void EndWhenAWindowIsDestroyed() {}

void KeepTheLostDisplaysLine() {}

std::optional<ScreenFacts> MeasureXScreen() {
    return std::nullopt;
}

}  // namespace platform
