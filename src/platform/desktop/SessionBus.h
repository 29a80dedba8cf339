#pragma once
// The program needs no session bus, but its libraries look for one: the toolkit (for a global
// menu bar and accessibility) and the audio library (at every subsystem start). Where none runs,
// the bus library would launch one by forking a helper and waiting for it, once per library and
// from whichever thread asks first.

namespace platform {

// When neither an address nor the per-user bus socket names a running session bus, tells every
// library in the process that there is none, so that they fail at once instead of launching one.
// Changes the environment: the program calls it first thing in main, before any thread exists;
// the application object calls it again (a test program's first call), which changes nothing
// once the address is set or the bus is found.
void DeclareNoSessionBusUnlessOneRuns();

}  // namespace platform
