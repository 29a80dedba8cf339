#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// The library publishes the configuration it loads with one atomic compare-and-swap, and a
// loader that comes second throws its own copy away: the toolkit's own call to the same
// initialisation, even one made while the helper still runs, finds one configuration.
class FontLoader {
public:
    // Only a configuration nobody took over is freed here: the toolkit's font database
    // destroys the one it was handed when the toolkit ends, and freeing it twice would crash.
    ~FontLoader() {
        std::lock_guard lock(mutex_);
        JoinLocked();
        if (loaded_ && !handedOver_) FcFini();
    }

    void Start() {
        std::lock_guard lock(mutex_);
        if (loaded_) return;
        try {
            thread_ = std::thread([] { FcInit(); });
            loaded_ = true;
        } catch (const std::system_error&) {
        }
    }

    void HandOver() {
        std::lock_guard lock(mutex_);
        JoinLocked();
        handedOver_ = true;
    }

private:
    void JoinLocked() {
        if (thread_.joinable()) thread_.join();
    }

    std::mutex mutex_;
    std::thread thread_;
    bool loaded_ = false;
    bool handedOver_ = false;
};

FontLoader& Loader() {
    static FontLoader loader;
    return loader;
}

}  // namespace

void StartLoadingFonts() {
    Loader().Start();
}

void HandFontsToToolkit() {
    Loader().HandOver();
}

}  // namespace platform
