#include "platform/SoundSdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/SoundLookup.h"
#include "platform/SoundTone.h"

namespace platform {
namespace {

#if defined(__linux__)
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports a missing sound card on stderr by itself, line after line; its own error hook
// turns that off. SDL loads the same library by name, so the hook set here is the one it meets.
// The library stays loaded for good, as the hook points into this program.
void QuietenAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&IgnoreAlsaError);
    }
}
#else
void QuietenAlsa() {}
#endif

}  // namespace

// Every SDL and mixer call happens on one worker thread, so the mixer needs no locking of its own.
// Play only hands the path over: a request still waiting when a newer one comes is dropped, as the
// newer cue would have cut it off at once anyway. So while the device is still opening, the cue
// asked for last plays as soon as it is open.
class SdlSoundDevice final : public SoundDevice {
public:
    void Play(const std::string& path) override {
        std::lock_guard lock(mutex_);
        if (failed_) return;
        pending_ = path;
        StartLocked();
        wake_.notify_one();
    }

    void Start() {
        std::lock_guard lock(mutex_);
        StartLocked();
    }

private:
    // The whole mixer plays on this one channel, so each cue halts the one before it.
    static constexpr int kChannel = 0;
    static constexpr int kRate = 44100;
    static constexpr int kBufferFrames = 1024;

    void StartLocked() {
        if (started_ || failed_) return;
        started_ = true;
        try {
            std::thread([this] { Run(); }).detach();
        } catch (const std::system_error&) {
            failed_ = true;
            pending_.reset();
        }
    }

    void Run() {
        const bool open = Open();
        if (!open) {
            // SDL keeps an error text per thread that asked it something; a thread of ours must
            // hand it back itself before it ends.
            SDL_TLSCleanup();
            std::lock_guard lock(mutex_);
            // Remembered for good: a machine without sound stays silent instead of trying again
            // on every cue.
            failed_ = true;
            pending_.reset();
            return;
        }
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return pending_.has_value(); });
            const std::string path = std::move(*pending_);
            pending_.reset();
            lock.unlock();
            PlayNow(path);
            lock.lock();
        }
    }

    static bool Open() {
        // SDL would otherwise turn Ctrl-C into a quit event nobody reads; the program keeps the
        // default signal handling. The environment must not undo that, hence the override.
        SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Lobwerk");
        // SDL's own log lines (a driver announcing where it writes, say) tell a player nothing.
        SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
        QuietenAlsa();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        // Only the desktop's alert is Ogg Vorbis; without the decoder the built-in tone stands in.
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        Mix_AllocateChannels(1);
        return true;
    }

    void PlayNow(const std::string& path) {
        Mix_Chunk* chunk = Load(path);
        if (chunk == nullptr) chunk = Alert();
        if (chunk != nullptr) Mix_PlayChannel(kChannel, chunk, 0);
    }

    // Decoded cues stay cached by the path asked for. Failures are not cached: a missing file
    // costs one look into its folder per cue, and a file put in place later is then found.
    Mix_Chunk* Load(const std::string& path) {
        if (const auto found = cache_.find(path); found != cache_.end()) return found->second;
        Mix_Chunk* chunk = Decode(path);
        if (chunk != nullptr) cache_.emplace(path, chunk);
        return chunk;
    }

    // The file is read whole into memory through one descriptor first and decoded from there, so
    // that what is decoded is what was checked, and nothing can make the decoder wait.
    static Mix_Chunk* Decode(const std::string& path) {
        const std::optional<std::string> file = FindSoundFile(path);
        if (!file) return nullptr;
        const std::optional<std::vector<std::uint8_t>> bytes = ReadSoundFile(*file);
        if (!bytes || bytes->empty()) return nullptr;
        SDL_RWops* memory = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (memory == nullptr) return nullptr;
        return Mix_LoadWAV_RW(memory, 1);  // the chunk holds its own samples, not the file's bytes
    }

    Mix_Chunk* Alert() {
        if (alertChosen_) return alert_;
        alertChosen_ = true;
        const std::vector<std::string> folders = DataFolders(
            std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("XDG_DATA_DIRS"));
        for (const std::string& candidate : ThemeAlertCandidates(folders)) {
            alert_ = Decode(candidate);
            if (alert_ != nullptr) return alert_;
        }
        alert_ = BuiltInTone();
        return alert_;
    }

    // The beep is made in the device's own format, so the mixer can play the samples as they are.
    Mix_Chunk* BuiltInTone() {
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS) return nullptr;
        tone_ = AlertTone(rate, channels);
        if (tone_.empty()) return nullptr;
        return Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(tone_.data()),
                                 static_cast<Uint32>(tone_.size() * sizeof(std::int16_t)));
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    bool started_ = false;
    bool failed_ = false;
    std::optional<std::string> pending_;

    // Touched by the worker thread only.
    std::unordered_map<std::string, Mix_Chunk*> cache_;
    bool alertChosen_ = false;
    Mix_Chunk* alert_ = nullptr;
    std::vector<std::int16_t> tone_;
};

namespace {

SdlSoundDevice& TheSdlSoundDevice() {
    // Deliberately leaked: the detached worker may still be waiting on its members while the
    // program exits, and the operating system closes the audio device for us.
    static SdlSoundDevice* const device = new SdlSoundDevice;
    return *device;
}

}  // namespace

SoundDevice& RealSoundDevice() {
    return TheSdlSoundDevice();
}

void StartRealSoundDevice() {
    // Under the toolkit the device opens once the event loop runs: by then the window is up and
    // the toolkit has done its own start-up work, the session-bus look-up among it, which the
    // audio library's start repeats and must not run at the same time from another thread.
    // A cue asked for earlier still opens the device at once.
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && app->thread() == QThread::currentThread()) {
        QTimer::singleShot(0, app, [] { TheSdlSoundDevice().Start(); });
        return;
    }
    TheSdlSoundDevice().Start();
}

}  // namespace platform
