#pragma once
// Finding the files the sound device plays: the cue asked for, and the desktop's alert sound.
// Plain file-system work, kept apart from the mixer so it can be checked without audio.
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The file to open for `path`: the path itself when it names a regular file, else an entry of the
// same folder whose name matches the file name ignoring ASCII letter case (the cue names are
// upper case, but an unpacked copy may well have them in lower case). Among several such
// entries the first in byte order wins, so the choice does not depend on the directory order.
std::optional<std::string> FindSoundFile(const std::string& path);

// Where the desktop sound theme keeps its alert sounds, most fitting first, for the data folders
// named by `xdgDataDirs` (a colon-separated list as in XDG_DATA_DIRS; empty means the usual
// /usr/local/share:/usr/share). The files need not exist.
std::vector<std::string> ThemeAlertCandidates(const std::string& xdgDataDirs);

}  // namespace platform
