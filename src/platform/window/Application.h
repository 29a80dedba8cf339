#pragma once
// The toolkit's application object: one per run, created before any window.
#include <memory>

class QApplication;

namespace platform {

class Application {
public:
    // The program takes no command line: only the program's own name is handed on, so that
    // the toolkit's options (-reverse, -title, -platform ...) do nothing either.
    Application(int argc, char** argv);
    ~Application();

private:
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};  // the toolkit keeps them for the whole run
    std::unique_ptr<QApplication> app_;
};

}  // namespace platform
