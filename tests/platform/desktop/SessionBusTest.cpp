// Where no session bus runs, the program says so to its libraries before any of them looks for
// one; where one runs, or may run, it leaves the bus library's own search alone.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/desktop/SessionBus.h"

namespace {

namespace fs = std::filesystem;

// Runs platform::DeclareNoSessionBusUnlessOneRuns over a table of environments and checks what it
// leaves in DBUS_SESSION_BUS_ADDRESS. The fixture builds the runtime folders the table refers to,
// and each case sets both variables afresh before the call. Values travel as optionals, so that an
// unset variable and an empty one stay distinct. The environment belongs to the whole process, so
// the fixture puts back what it found.
std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void SetEnv(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

class SessionBus : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("lobwerk-bus-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "with-socket");
        fs::create_directories(folder_ / "with-file");
        fs::create_directories(folder_ / "empty");
        std::ofstream(folder_ / "with-file" / "bus") << "not a socket";
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        const std::string path = (folder_ / "with-socket" / "bus").string();
        // Strictly less, because strcpy also writes the terminating null into this small fixed
        // array; a very long temporary path fails here.
        ASSERT_LT(path.size(), sizeof at.sun_path);
        std::strcpy(at.sun_path, path.c_str());
        // Binding creates the socket file. Nothing listens on it, so the cases rest on the file
        // being a socket, not on a connection succeeding.
        ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    }
    void TearDown() override {
        ::close(socket_);
        // Closing a bound socket leaves its file behind; this removes it.
        fs::remove_all(folder_);
        SetEnv("DBUS_SESSION_BUS_ADDRESS", address_);
        SetEnv("XDG_RUNTIME_DIR", runtime_);
    }

    fs::path folder_;
    int socket_ = -1;
    // Read while the fixture is constructed, before the test body changes either variable.
    const std::optional<std::string> address_ = Env("DBUS_SESSION_BUS_ADDRESS");
    const std::optional<std::string> runtime_ = Env("XDG_RUNTIME_DIR");
};

TEST_F(SessionBus, DeclaredAbsentOnlyWhereNothingNamesOne) {
    struct Case {
        std::optional<std::string> address;
        // "empty" names a folder without a bus entry; nullopt unsets the variable.
        std::optional<std::string> runtime;  // under the fixture folder
        std::optional<std::string> after;
    };
    // An empty address counts as none: with no runtime folder it becomes "disabled:", but beside a
    // socket it stays "".
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", "empty", "unix:path=/run/user/1000/bus"},
        {std::nullopt, "with-socket", std::nullopt},  // the bus library finds the per-user bus
        {"", "with-socket", ""},
        {std::nullopt, "empty", "disabled:"},
        {std::nullopt, "with-file", "disabled:"},
        {"", std::nullopt, "disabled:"},
        {std::nullopt, std::nullopt, "disabled:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.address.value_or("(unset)") << " | " << c.runtime.value_or("(unset)"));
        SetEnv("DBUS_SESSION_BUS_ADDRESS", c.address);
        SetEnv("XDG_RUNTIME_DIR", c.runtime
                                      ? std::optional<std::string>((folder_ / *c.runtime).string())
                                      : std::nullopt);
        platform::DeclareNoSessionBusUnlessOneRuns();
        EXPECT_EQ(Env("DBUS_SESSION_BUS_ADDRESS"), c.after);
    }
}

}  // namespace
