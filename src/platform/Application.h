#pragma once
// The toolkit's application object: one per run, created before any window.
#include <memory>

class QApplication;

namespace platform {

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();

private:
    std::unique_ptr<QApplication> app_;
};

}  // namespace platform
