#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// The library publishes the configuration it loads with one atomic compare-and-swap, and a
// loader that comes second throws its own copy away; the toolkit's later call to the same
// initialisation therefore finds it loaded and returns at once.
class FontLoader {
public:
    ~FontLoader() { Join(); }

    void Start() {
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) return;
        try {
            thread_ = std::thread([] { FcInit(); });
        } catch (const std::system_error&) {
        }
    }

    void Join() {
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex mutex_;
    std::thread thread_;
};

FontLoader& Loader() {
    static FontLoader loader;
    return loader;
}

}  // namespace

void StartLoadingFonts() {
    Loader().Start();
}

void AwaitFonts() {
    Loader().Join();
}

}  // namespace platform
