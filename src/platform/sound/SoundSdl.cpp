#include "platform/sound/SoundSdl.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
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

#include "platform/sound/SoundLookup.h"
#include "platform/sound/SoundTone.h"

namespace platform {
namespace {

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

// Plain pointers to texts that last as long as the program, never objects with a destructor: the
// worker may still be inside dlopen with them while the exit handlers run.
const char* sdlLibraryName = kSdlLibrary;
const char* mixerLibraryName = kMixerLibrary;

// Every SDL and mixer function the device calls. The program does not link the libraries: the
// dynamic loader would then load them, and the forty-odd libraries behind them (sound servers,
// codecs, X and Wayland), at every start, for a game that may never make a sound.
// clang-format off
#define LOBWERK_SDL_FUNCTIONS(X) \
    X(SDL_SetHintWithPriority) X(SDL_SetHint) X(SDL_LogSetOutputFunction) \
    X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_TLSCleanup) X(SDL_RWFromConstMem)
#define LOBWERK_MIXER_FUNCTIONS(X) \
    X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_AllocateChannels) \
    X(Mix_QuerySpec) X(Mix_LoadWAV_RW) X(Mix_FreeChunk) X(Mix_QuickLoad_RAW) X(Mix_PlayChannelTimed)
// clang-format on

// The two libraries, loaded whole on first use and then kept for good: once SDL has run, what it
// holds stays reachable only through its own globals, so unloading it would leak all of that.
struct SdlLibrary {
#define LOBWERK_POINTER(name) decltype(&::name) name = nullptr;
    LOBWERK_SDL_FUNCTIONS(LOBWERK_POINTER)
    LOBWERK_MIXER_FUNCTIONS(LOBWERK_POINTER)
#undef LOBWERK_POINTER

    // All or nothing: with a library or a single function missing, nothing is kept loaded (none
    // of their code has run yet) and every pointer stays null. Once `quitting` holds, the load
    // stops where it is and leaves the loader alone: the exit is unloading everything by then.
    bool Load(const std::atomic<bool>& quitting) {
        void* sdl = dlopen(sdlLibraryName, RTLD_LAZY | RTLD_LOCAL);
        if (quitting) return false;
        void* mixer = sdl == nullptr ? nullptr : dlopen(mixerLibraryName, RTLD_LAZY | RTLD_LOCAL);
        if (quitting) return false;
        bool found = mixer != nullptr;
#define LOBWERK_RESOLVE(library, name) \
    found = found && (name = reinterpret_cast<decltype(name)>(dlsym(library, #name))) != nullptr;
#define LOBWERK_RESOLVE_SDL(name) LOBWERK_RESOLVE(sdl, name)
#define LOBWERK_RESOLVE_MIXER(name) LOBWERK_RESOLVE(mixer, name)
        LOBWERK_SDL_FUNCTIONS(LOBWERK_RESOLVE_SDL)
        LOBWERK_MIXER_FUNCTIONS(LOBWERK_RESOLVE_MIXER)
#undef LOBWERK_RESOLVE_MIXER
#undef LOBWERK_RESOLVE_SDL
#undef LOBWERK_RESOLVE
        if (found) return true;
        *this = SdlLibrary{};
        if (mixer != nullptr) dlclose(mixer);
        if (sdl != nullptr) dlclose(sdl);
        return false;
    }
};

}  // namespace

void UseSoundLibraries(const char* sdl, const char* mixer) {
    sdlLibraryName = sdl;
    mixerLibraryName = mixer;
}

// Every SDL and mixer call happens on one worker thread, so the mixer needs no locking of its own.
// The thread starts when the device is prepared, or at the first cue if that comes first, and
// loads the libraries itself: the user-interface thread never waits for them, and a program
// that never shows a frame nor makes a sound never pays for them. Play only hands the path over:
// a request still waiting when a newer one comes is dropped, as the newer cue would have cut it
// off at once anyway. So while the device is still opening, the cue asked for last plays as soon
// as it is open.
class SdlSoundDevice final : public SoundDevice {
public:
    // The one device of the process, created on first use.
    static SdlSoundDevice& TheDevice();

    void Play(const std::string& path) override {
        std::lock_guard lock(mutex_);
        if (failed_) return;
        pending_ = path;
        StartLocked();
        wake_.notify_one();
    }

    void Prepare() override {
        std::lock_guard lock(mutex_);
        StartLocked();
    }

private:
    // The whole mixer plays on this one channel, so each cue halts the one before it.
    static constexpr int kChannel = 0;
    static constexpr int kRate = 44100;
    static constexpr int kBufferFrames = 1024;

    // How long the exit waits for the worker and SDL's audio thread to stop: closing the output
    // takes a few milliseconds, and a device that hangs must not hold the program's end.
    static constexpr std::chrono::seconds kExitWait{1};

    void StartLocked() {
        if (started_ || failed_) return;
        started_ = true;
        try {
            std::thread([this] { Run(); }).detach();
        } catch (const std::system_error&) {
            failed_ = true;
            pending_.reset();
            return;
        }
        // Registered now, after whatever the program had set up before its first sound, so it runs
        // before the exit destroys any of that.
        workerProcess_ = ::getpid();
        std::atexit([] { TheDevice().StopForExit(); });
    }

    // Among the exit handlers (exit(), or the end of main): the worker, and SDL's audio thread
    // with it, stop before the rest of the exit handlers and the libraries' own destructors tear
    // down what they might touch. The game's own ways out end the process without any of this.
    void StopForExit() {
        // A child forked from this process has the handler but not the worker, and maybe the
        // lock as the worker held it at the fork: there is nothing to stop, nor to wait for.
        if (::getpid() != workerProcess_) return;
        std::unique_lock lock(mutex_);
        quitting_ = true;
        wake_.notify_all();
        // Past the wait the worker is left where it is, inside a library call that does not
        // return; from there it reaches nothing of ours but this object, which is never destroyed.
        stopped_.wait_for(lock, kExitWait, [this] { return workerDone_; });
    }

    void Run() {
        const bool loaded = sdl_.Load(quitting_);
        const bool opened = loaded && !quitting_ && Open();
        std::unique_lock lock(mutex_);
        if (!opened) {
            // SDL keeps an error text per thread that asked it something; a thread of ours must
            // hand it back itself before it ends.
            if (loaded) sdl_.SDL_TLSCleanup();
            // Remembered for good: a machine without sound stays silent instead of trying again
            // on every cue.
            failed_ = true;
            pending_.reset();
            EndWorkerLocked();
            return;
        }
        for (;;) {
            wake_.wait(lock, [this] { return pending_.has_value() || quitting_; });
            if (quitting_) break;
            const std::string path = std::move(*pending_);
            pending_.reset();
            lock.unlock();
            PlayNow(path);
            lock.lock();
        }
        lock.unlock();
        // Closing the output waits for SDL's audio thread to end.
        sdl_.Mix_CloseAudio();
        sdl_.Mix_Quit();
        sdl_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_.SDL_TLSCleanup();
        lock.lock();
        EndWorkerLocked();
    }

    // The worker's last step: after it, the thread touches nothing but this object's mutex.
    void EndWorkerLocked() {
        workerDone_ = true;
        stopped_.notify_all();
    }

    bool Open() {
        // SDL would otherwise turn Ctrl-C into a quit event nobody reads; the program keeps the
        // default signal handling. The environment must not undo that, hence the override.
        sdl_.SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
        sdl_.SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Lobwerk");
        // SDL's own log lines (a driver announcing where it writes, say) tell a player nothing.
        sdl_.SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
        QuietenAlsa();
        if (sdl_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        // Only the desktop's alert is Ogg Vorbis; without the decoder the built-in tone stands in.
        sdl_.Mix_Init(MIX_INIT_OGG);
        if (sdl_.Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
            sdl_.Mix_Quit();
            sdl_.SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        sdl_.Mix_AllocateChannels(1);
        // The output may differ from what was asked for; chunks come in the format it has.
        sdl_.Mix_QuerySpec(&rate_, &format_, &channels_);
        return true;
    }

    void PlayNow(const std::string& path) {
        Mix_Chunk* chunk = Load(path);
        if (chunk == nullptr) chunk = Alert();
        // Without a time limit (-1). Mix_PlayChannel says the same, but only since mixer 2.6.
        if (chunk != nullptr) sdl_.Mix_PlayChannelTimed(kChannel, chunk, 0, -1);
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
    Mix_Chunk* Decode(const std::string& path) {
        const std::optional<std::string> file = FindSoundFile(path);
        if (!file) return nullptr;
        const std::optional<std::vector<std::uint8_t>> bytes = ReadSoundFile(*file);
        if (!bytes || bytes->empty()) return nullptr;
        SDL_RWops* memory = sdl_.SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        if (memory == nullptr) return nullptr;
        // The chunk holds its own samples, not the file's bytes, so the memory is closed here.
        Mix_Chunk* chunk = sdl_.Mix_LoadWAV_RW(memory, 1);
        // The decoder takes a file cut short as it stands and plays the fragment left, often a few
        // samples of silence after the header; a cue that cannot be played whole brings the alert
        // instead. A complete file plays, however short.
        if (chunk != nullptr && (chunk->alen == 0 || !SoundFileComplete(*bytes))) {
            sdl_.Mix_FreeChunk(chunk);
            return nullptr;
        }
        return chunk;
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
        if (format_ != AUDIO_S16SYS) return nullptr;
        tone_ = AlertTone(rate_, channels_);
        if (tone_.empty()) return nullptr;
        return sdl_.Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(tone_.data()),
                                      static_cast<Uint32>(tone_.size() * sizeof(std::int16_t)));
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable stopped_;
    bool started_ = false;
    bool failed_ = false;
    bool workerDone_ = false;
    pid_t workerProcess_ = 0;
    // Also read without the lock between the worker's library loads.
    std::atomic<bool> quitting_ = false;
    std::optional<std::string> pending_;

    // Touched by the worker thread only.
    SdlLibrary sdl_;
    int rate_ = 0;  // the open output's format
    Uint16 format_ = 0;
    int channels_ = 0;
    std::unordered_map<std::string, Mix_Chunk*> cache_;
    bool alertChosen_ = false;
    Mix_Chunk* alert_ = nullptr;
    std::vector<std::int16_t> tone_;
};

SdlSoundDevice& SdlSoundDevice::TheDevice() {
    // Deliberately leaked: a worker stuck in a library call at exit may still reach its members
    // while the process ends.
    static SdlSoundDevice* const device = new SdlSoundDevice;
    return *device;
}

SoundDevice& RealSoundDevice() {
    return SdlSoundDevice::TheDevice();
}

}  // namespace platform
