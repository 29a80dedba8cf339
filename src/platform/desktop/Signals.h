#pragma once
// How the process meets the system's signals.

namespace platform {

// A write to a connection whose other end has gone fails as an error instead of ending the
// process. The display's connection is one: when the X server dies, the first the program may
// learn of it is a write, and the broken-pipe signal would end it there without a word, before
// the toolkit could notice the lost connection and say so. Call it first thing in main, before
// any connection is opened.
void IgnoreBrokenPipes();

}  // namespace platform
