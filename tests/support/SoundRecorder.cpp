/*
 * Playing appends to a list under a lock, and readers get a copy, so a test can look while another
 * thread plays.
 */
#include "SoundRecorder.h"

SoundRecorder::SoundRecorder() {
    platform::SetSoundDevice(this);
}

SoundRecorder::~SoundRecorder() {
    platform::SetSoundDevice(nullptr);
}

void SoundRecorder::Play(const std::string& path) {
    std::lock_guard lock(mutex_);
    paths_.push_back(path);
}

std::vector<std::string> SoundRecorder::Paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

void SoundRecorder::Clear() {
    std::lock_guard lock(mutex_);
    paths_.clear();
}
