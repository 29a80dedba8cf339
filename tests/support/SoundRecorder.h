#pragma once
// A sound device for tests: it plays nothing and remembers the files the game asked it to play.
//
//     SoundRecorder sounds;  // from here on every cue goes to `sounds`
//     ... make the game fire ...
//     EXPECT_EQ(sounds.Paths(), std::vector<std::string>{"/opt/lobwerk/REDGUN.WAV"});
//
// Constructing a recorder installs it as the current sound device (platform::SetSoundDevice);
// destroying it puts the real device back. Keep one recorder alive at a time.
//
// Each path is kept exactly as the device was handed it, byte for byte: the folder, its
// separator and the extension are what the real device would open.
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/Sound.h"

class SoundRecorder : public platform::SoundDevice {
public:
    SoundRecorder();
    ~SoundRecorder() override;
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    void Play(const std::string& path) override;

    // The paths played since construction or the last Clear, oldest first.
    std::vector<std::string> Paths() const;
    void Clear();

private:
    mutable std::mutex mutex_;  // the game may play from another thread than the test's
    std::vector<std::string> paths_;
};
