#include "SoundRecorder.h"

#include <algorithm>
#include <cctype>

namespace {

std::string CueName(const std::string& path) {
    const std::size_t slash = path.find_last_of(std::string{'/', platform::FolderSeparator()});
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    static const std::string kExtension = ".WAV";
    if (name.size() > kExtension.size() &&
        std::equal(kExtension.rbegin(), kExtension.rend(), name.rbegin(), [](char e, char c) {
            return e == std::toupper(static_cast<unsigned char>(c));
        })) {
        name.resize(name.size() - kExtension.size());
    }
    return name;
}

}  // namespace

SoundRecorder::SoundRecorder() {
    platform::SetSoundDevice(this);
}

SoundRecorder::~SoundRecorder() {
    platform::SetSoundDevice(nullptr);
}

void SoundRecorder::Play(const std::string& path) {
    std::lock_guard lock(mutex_);
    cues_.push_back(CueName(path));
}

std::vector<std::string> SoundRecorder::Cues() const {
    std::lock_guard lock(mutex_);
    return cues_;
}

void SoundRecorder::Clear() {
    std::lock_guard lock(mutex_);
    cues_.clear();
}
