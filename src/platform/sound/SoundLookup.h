#pragma once
// Finding the files the sound device plays: the cue asked for, and the desktop's alert sound.
// Plain file-system work, kept apart from the mixer so it can be checked without audio.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The file to open for `path`: the path itself when it names a regular file, else an entry of the
// same folder whose name matches the file name ignoring ASCII letter case (the cue names are
// upper case, but an unpacked copy may well have them in lower case). Among several such
// entries the first in byte order wins, so the choice does not depend on the directory order.
std::optional<std::string> FindSoundFile(const std::string& path);

// The largest cue file played. A wave file of a few seconds is well under a megabyte; anything
// near this is no cue, and reading it would stall every cue after it.
constexpr std::size_t kMaxSoundFileBytes = 16u << 20;

// The whole contents of the regular file at `path`, if it holds at most `limit` bytes. The file
// is checked and read through one descriptor, opened without waiting: a pipe, a device or a
// folder put in its place gives nothing at once, and a file that grows after the check is still
// read no further than one byte past the limit.
std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& path,
                                                       std::size_t limit = kMaxSoundFileBytes);

// Whether `bytes`, a whole sound file, hold every sample they declare. A RIFF/WAVE file cut short
// (its data chunk, or a chunk before it, declaring more bytes than follow) or without any data
// chunk does not: the decoder would take it as it stands and play a fragment, or silence. Any
// other file is left to the decoder to judge.
bool SoundFileComplete(const std::vector<std::uint8_t>& bytes);

// The folders a program whose real file lies in `programFolder` looks for its cues in, in order:
// that folder itself (the build tree, and an install that keeps the cues beside the program),
// then `dataFolder` taken relative to it, unless it is empty (Debian's games layout: from
// /usr/lib/games/lobwerk, ../../../share/games/lobwerk). Both come from the program's own place
// and from what was compiled in, never from the environment. The folders are written without
// "." or ".." parts: the program folder has its links resolved, so ".." is its real parent.
std::vector<std::string> CueFolders(const std::string& programFolder,
                                    const std::string& dataFolder);

// The first of `folders` that holds cues: a regular file whose name ends in ".wav" in any letter
// case. When none does, the first folder: every cue is then missing and plays the alert.
std::string ChooseCueFolder(const std::vector<std::string>& folders);

// The data folders of the base-directory rules, most personal first: `dataHome` (XDG_DATA_HOME;
// `home`/.local/share when unset), then the colon-separated `dataDirs` (XDG_DATA_DIRS;
// /usr/local/share:/usr/share when unset or empty). Relative entries are ignored, as the rules
// ask: they would name folders under whatever the current directory happens to be.
std::vector<std::string> DataFolders(const char* dataHome, const char* home, const char* dataDirs);

// Where the desktop sound theme keeps its alert sounds in those data folders, most fitting
// first. The files need not exist.
std::vector<std::string> ThemeAlertCandidates(const std::vector<std::string>& dataFolders);

}  // namespace platform
