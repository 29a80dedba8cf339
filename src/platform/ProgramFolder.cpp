#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <QCoreApplication>

namespace platform {

std::string ProgramFolder() {
#if defined(__linux__)
    // The real program file, links resolved, as the file system's bytes: a folder name need not
    // be valid text in any encoding, and must reach the open call unchanged.
    std::string file(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", file.data(), file.size());
        if (n < 0) break;
        if (static_cast<std::size_t>(n) < file.size()) {
            file.resize(static_cast<std::size_t>(n));
            const std::size_t slash = file.rfind('/');
            if (slash == std::string::npos) break;
            return slash == 0 ? "/" : file.substr(0, slash);
        }
        file.resize(file.size() * 2);
    }
#endif
    return QCoreApplication::applicationDirPath().toLocal8Bit().toStdString();
}

}  // namespace platform
