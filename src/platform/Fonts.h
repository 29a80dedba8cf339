#pragma once
// The font configuration, loaded ahead of time. Reading the system's font configuration is the
// largest single piece of a start (its XML files and the font caches, several milliseconds);
// nothing about it depends on the toolkit, so it can run while the toolkit starts.

namespace platform {

// Begins loading the font configuration on a short-lived helper thread. Call it first thing in
// main. If no thread can be started, the toolkit's first font look-up loads the configuration
// itself, as it would without this.
void StartLoadingFonts();

// Waits until the helper is done and gone, and leaves the configuration to the toolkit, which
// destroys it when it ends. The application object calls it once the toolkit has started; without
// a helper it returns at once. A program that ends before that frees the configuration itself as
// it exits.
void HandFontsToToolkit();

}  // namespace platform
