#pragma once
// The program needs no session bus, but its libraries look for one: the toolkit (for a global
// menu bar and accessibility) and the audio library (at every subsystem start). Where none runs,
// the bus library would launch one by forking a helper and waiting for it, once per library and
// from whichever thread asks first.

namespace platform {

// When neither an address nor the per-user bus socket names a running session bus, tells every
// library in the process that there is none, so that they fail at once instead of launching one.
// Changes the environment: call it first thing in main, before any thread exists.
void DeclareNoSessionBusUnlessOneRuns();

}  // namespace platform
