#pragma once
// How the process asks the system for memory.

namespace platform {

// Large blocks are mapped on their own and handed back the moment they are freed. The game
// makes and drops big pictures (the window surface on every paint, a field at every new game);
// left to itself the allocator raises its threshold after the first such block is freed, and
// the later ones then stay in the heap for good. Call it first thing in main.
void ReturnLargeBlocksWhenFreed();

}  // namespace platform
