#pragma once
// What the toolkit supplies to the game besides windows, each in a file of its own: the event
// pump, the clock, the random generator, the message box, the program's folder, number
// formatting and the end of the program. Clock, random generator and message box can each be
// replaced, so that tests never sleep, never depend on the time of day and never block on a
// dialog.
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramFolder.h"
#include "platform/Random.h"
