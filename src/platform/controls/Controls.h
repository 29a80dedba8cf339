#pragma once
// The controls room: the controls the window is built of, one a file (picture boxes, labels, the
// command button, horizontal scroll bars, empty image controls that only carry a place and a
// tag, and the timer), the base they share (Control.h), the desktop's system colours and the
// toolkit's keys as virtual-key codes. The game includes this header for all of them; each
// control's toolkit widget stays inside the control's own file.
#include "platform/controls/CommandButton.h"
#include "platform/controls/Control.h"
#include "platform/controls/HScrollBar.h"
#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "platform/controls/PictureBox.h"
#include "platform/controls/SystemColours.h"
#include "platform/controls/Timer.h"
#include "platform/controls/VirtualKeys.h"
