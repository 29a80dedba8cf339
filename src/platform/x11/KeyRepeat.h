#pragma once
// A held key on X11. Unless told otherwise, the X server sends each auto-repeat of a held key as
// a release followed by a press at the same time. The toolkit takes such a release for a repeat
// only when the press has already been read from the server; when the program shares a busy
// processor with the server the press often has not, the release passes for the key being let
// go, and a hold ends on every repeat. So the server is asked to send the repeats as presses
// alone: a release then always means the key has been let go, however the events are timed.

namespace platform {

// Asks the X server, on the toolkit's own connection, to repeat held keys without releases.
// Does nothing where the program is not on X11 (on Wayland the toolkit repeats keys itself and
// marks its releases; the offscreen platform has no keyboard) or where the server lacks the
// keyboard extension; the toolkit's own pairing of releases then stays all there is. Called
// once the toolkit is up, before any window takes keys.
void RepeatHeldKeysWithoutReleases();

}  // namespace platform
