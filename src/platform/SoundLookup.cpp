/*
 * Turns a requested sound path into a file that is really there, and lists the places where a
 * desktop alert sound may lie. The path is tried as given first, and its folder is read only when
 * that fails. The alert list is put together from text alone without touching the disk, so its
 * caller tries the entries in order.
 */
#include "platform/SoundLookup.h"

#include <algorithm>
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

bool IsRegularFile(const fs::path& path) {
    // With an error code a missing or unreadable path counts as no regular file instead of
    // throwing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

std::optional<std::string> FindSoundFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    const fs::path asked(path);
    if (IsRegularFile(asked)) return path;

    const std::string wanted = asked.filename().string();
    // A path ending in a slash has no file name to match.
    if (wanted.empty()) return std::nullopt;
    fs::path folder = asked.parent_path();
    // A bare name has no parent folder, so the current one is searched.
    if (folder.empty()) folder = ".";

    // Error codes everywhere: a folder that is missing or unreadable simply holds no match.
    std::optional<fs::path> best;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::path candidate = it->path();
        if (!SameIgnoringCase(candidate.filename().string(), wanted)) continue;
        if (!IsRegularFile(candidate)) continue;
        // Upper case sorts first: "Ding.wav" wins over "ding.wav".
        if (!best || candidate.filename() < best->filename()) best = candidate;
    }
    if (!best) return std::nullopt;
    return best->string();
}

std::vector<std::string> ThemeAlertCandidates(const std::string& xdgDataDirs) {
    const std::string dirs = xdgDataDirs.empty() ? "/usr/local/share:/usr/share" : xdgDataDirs;
    static const char* const kNames[] = {"dialog-warning.oga", "bell.oga"};

    std::vector<std::string> folders;
    std::size_t start = 0;
    // For "/a:/b", of length 5, the pieces start at 0 and 3, and start = 6 ends the loop.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string folder = dirs.substr(start, end - start);
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        if (!folder.empty()) folders.push_back(folder);
        start = end + 1;
    }

    // The warning is the better match for "that cue is missing", so it is looked for in every
    // folder before the plain bell.
    std::vector<std::string> candidates;
    for (const char* name : kNames) {
        for (const std::string& folder : folders) {
            candidates.push_back(folder + "/sounds/freedesktop/stereo/" + name);
        }
    }
    return candidates;
}

}  // namespace platform
