#pragma once
// The event pump: the pending events run once, inside whatever handler calls it.

namespace platform {

// Runs the pending events once; other handlers may run inside it.
void DoEvents();

}  // namespace platform
