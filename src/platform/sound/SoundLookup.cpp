/*
 * Turns names and bytes into decisions about which sound can be played, using only the file system
 * and no audio calls. A cue's path goes through FindSoundFile to settle its spelling, then
 * ReadSoundFile to fetch its bytes, which SoundFileComplete checks against the sizes they declare.
 * CueFolders feeds ChooseCueFolder to settle where the cues lie, and DataFolders feeds
 * ThemeAlertCandidates to list fallback alerts. The functions share no state, and file-system
 * failures come back as an empty or false result, not as an exception.
 */
#include "platform/sound/SoundLookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

namespace fs = std::filesystem;

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Follows symbolic links, so a link to a regular file counts; an error such as a missing file
// reads as false.
bool IsRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

std::optional<std::string> FindSoundFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const fs::path asked(path);
    if (IsRegularFile(asked)) return path;

    // A path ending in a slash has no file name, so there is nothing to match in the folder.
    const std::string wanted = asked.filename().string();
    if (wanted.empty()) return std::nullopt;
    fs::path folder = asked.parent_path();
    // A bare file name has an empty parent, which cannot be listed; "." searches the current
    // directory instead.
    if (folder.empty()) folder = ".";

    // Error codes everywhere: a folder that is missing or unreadable simply holds no match.
    std::optional<fs::path> best;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path candidate = it->path();
        if (!SameIgnoringCase(candidate.filename().string(), wanted)) continue;
        if (!IsRegularFile(candidate)) continue;
        // Upper case sorts first in byte order: of "Win.wav" and "win.wav", the former is kept
        // whichever is listed first.
        if (!best || candidate.filename() < best->filename()) best = candidate;
    }
    if (!best) return std::nullopt;
    return best->string();
}

std::vector<std::string> CueFolders(const std::string& programFolder,
                                    const std::string& dataFolder) {
    std::vector<std::string> folders = {programFolder};
    if (!dataFolder.empty()) {
        // Resolved as text, without touching the disk: /usr/lib/games/lobwerk with
        // ../../../share/games/lobwerk gives /usr/share/games/lobwerk. An absolute dataFolder
        // replaces the program's folder altogether.
        std::string folder = (fs::path(programFolder) / dataFolder).lexically_normal().string();
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        // A dataFolder of "." comes back to the program's folder once its trailing slash is gone,
        // and is not listed twice.
        if (folder != programFolder) folders.push_back(std::move(folder));
    }
    return folders;
}

std::string ChooseCueFolder(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::error_code error;
        fs::directory_iterator it(folder, error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const std::string name = it->path().filename().string();
            // The length test keeps the subtraction from wrapping and passes over a file named
            // just ".wav".
            if (name.size() > 4 && SameIgnoringCase(name.substr(name.size() - 4), ".wav") &&
                IsRegularFile(it->path())) {
                return folder;
            }
        }
    }
    return folders.empty() ? std::string() : folders.front();
}

std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> contents;
    struct stat info {};
    // Asks the open descriptor, not the path, so a file swapped in after the open cannot pass for
    // the one checked.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(std::min(static_cast<std::size_t>(info.st_size), limit + 1));
        std::uint8_t chunk[1 << 16];
        // Reading stops one byte past the limit: enough to see that the file has grown beyond it.
        while (bytes.size() <= limit) {
            // With a limit of 10, a 12-byte file yields 11 bytes here; the loop then ends and the
            // size test below rejects it.
            const std::size_t want = std::min(sizeof chunk, limit + 1 - bytes.size());
            const ssize_t got = ::read(fd, chunk, want);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        if (bytes.size() <= limit) contents = std::move(bytes);
    }
    ::close(fd);
    return contents;
}

bool SoundFileComplete(const std::vector<std::uint8_t>& bytes) {
    auto tagAt = [&bytes](std::size_t at, const char* tag) {
        return bytes.size() >= at + 4 && std::equal(tag, tag + 4, bytes.begin() + at);
    };
    // Chunk sizes are little-endian whatever the host's byte order. The caller must know that four
    // bytes exist at that offset.
    auto sizeAt = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) |
               static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    if (!tagAt(0, "RIFF")) return true;
    if (!tagAt(8, "WAVE")) return false;
    // The chunks one after another, each padded to an even length; the samples are in "data".
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint64_t size = sizeAt(at + 4);
        const std::uint64_t left = bytes.size() - (at + 8);
        // With "data" at 36 in a 644-byte file, 600 bytes follow its header; a declared size of
        // 1000 means it was cut short.
        if (size > left) return false;
        if (tagAt(at, "data")) return true;
        // A chunk of 5 bytes moves on by 14: 8 of header, 5 of content, 1 of padding.
        at += 8 + static_cast<std::size_t>(size + (size & 1));
    }
    return false;
}

std::vector<std::string> DataFolders(const char* dataHome, const char* home, const char* dataDirs) {
    std::vector<std::string> folders;
    auto add = [&folders](std::string folder) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (!folder.empty() && folder.front() == '/') folders.push_back(std::move(folder));
    };
    // A relative dataHome counts as unset, so home still gets its turn.
    if (dataHome != nullptr && *dataHome == '/') {
        add(dataHome);
    } else if (home != nullptr && *home == '/') {
        add(std::string(home) + "/.local/share");
    }

    const std::string dirs =
        (dataDirs == nullptr || *dataDirs == '\0') ? "/usr/local/share:/usr/share" : dataDirs;
    std::size_t start = 0;
    // Empty entries, as from "/a::/b" or a trailing colon, reach add as empty strings and are
    // dropped there.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        add(dirs.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

std::vector<std::string> ThemeAlertCandidates(const std::vector<std::string>& dataFolders) {
    static const char* const kNames[] = {"dialog-warning.oga", "bell.oga"};
    // The warning is the better match for "that cue is missing", so it is looked for in every
    // folder before the plain bell.
    std::vector<std::string> candidates;
    for (const char* name : kNames) {
        for (const std::string& folder : dataFolders) {
            candidates.push_back(folder + "/sounds/freedesktop/stereo/" + name);
        }
    }
    return candidates;
}

}  // namespace platform
