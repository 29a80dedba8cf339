#pragma once
// The font configuration, loaded ahead of time. Reading the system's font configuration is the
// largest single piece of a start (its XML files and the font caches, several milliseconds);
// nothing about it depends on the toolkit, so it can run while the toolkit connects to the
// display and the window is being built.

namespace platform {

// Begins loading the font configuration on a short-lived helper thread. Call it first thing in
// main. If no thread can be started, the first font look-up loads the configuration itself.
void StartLoadingFonts();

// Waits until the helper is done and gone. Every font look-up calls it first; without a helper
// it returns at once. A program that ends before any look-up waits for the helper as it exits.
void AwaitFonts();

}  // namespace platform
