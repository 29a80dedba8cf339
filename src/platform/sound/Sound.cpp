/*
 * Hands out the sound device in use: an atomic pointer holds a replacement, and while it is null
 * the real device answers.
 */
#include "platform/sound/Sound.h"

#include <atomic>

#include "platform/sound/SoundSdl.h"

namespace platform {
namespace {

std::atomic<SoundDevice*> replacement{nullptr};

}  // namespace

SoundDevice& CurrentSoundDevice() {
    SoundDevice* device = replacement.load();
    if (device != nullptr) return *device;
    return RealSoundDevice();
}

// The pointer is borrowed and never deleted here, so a replacement must outlive its use.
void SetSoundDevice(SoundDevice* device) {
    replacement.store(device);
}

void PrepareSound() {
    CurrentSoundDevice().Prepare();
}

char FolderSeparator() {
#if defined(_WIN32)
    return '\\';
#else
    return '/';
#endif
}

}  // namespace platform
