#include "platform/sound/Sound.h"

#include <atomic>

#include "platform/ProgramFolder.h"
#include "platform/sound/SoundLookup.h"
#include "platform/sound/SoundSdl.h"

// Where the build installs the cues, relative to the program's folder; empty when beside it.
#ifndef LOBWERK_CUE_DATA_DIR
#define LOBWERK_CUE_DATA_DIR ""
#endif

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

std::string CueFolder() {
    return ChooseCueFolder(CueFolders(ProgramFolder(), LOBWERK_CUE_DATA_DIR));
}

char FolderSeparator() {
#if defined(_WIN32)
    return '\\';
#else
    return '/';
#endif
}

}  // namespace platform
