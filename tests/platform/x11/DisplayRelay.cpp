// An X display of its own that relays every client to a real X server, so that a test can take
// the server away from under a client at a moment of its choosing: on SIGUSR1 the relay stops
// reading from its clients (it shuts the reading side of their connections), while the server's
// events still reach them. A client's next request then meets a peer that reads no more, as a
// write meets a server that has died, but without the race of a real death, where the client
// may see the end of its input before it writes.
//
//   display_relay SERVER_SOCKET
//
// Prints the number of the display it serves on a line of its own once it listens, and "cut"
// once it has stopped reading after SIGUSR1. Ends on SIGTERM, or by itself after two minutes.
// Bytes and the descriptors passed along with them are relayed both ways unchanged.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxFds = 16;

struct Pair {
    int client = -1, server = -1;
    bool cut = false;  // the client's requests are no longer read
};

bool Address(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int ConnectTo(const std::string& path) {
    sockaddr_un address;
    if (!Address(path, address)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// A lock file whose process has gone, as one killed before it could tidy up leaves it.
bool LeftByTheDead(const std::string& lockPath) {
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[16] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    const int pid = n > 0 ? std::atoi(text) : 0;
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Reserves a display number the way X servers do, by its lock file, and listens on its socket.
int ListenOnFreeDisplay(int& number, std::string& lock, std::string& socketPath) {
    ::mkdir("/tmp/.X11-unix", 01777);
    for (int n = 150; n < 400; ++n) {
        const std::string lockPath = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
        int lockFd = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (lockFd < 0 && LeftByTheDead(lockPath)) {
            ::unlink(lockPath.c_str());
            ::unlink(path.c_str());
            lockFd = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        }
        if (lockFd < 0) continue;
        char pid[16];
        std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
        if (::write(lockFd, pid, 11) != 11) {
            ::close(lockFd);
            ::unlink(lockPath.c_str());
            continue;
        }
        ::close(lockFd);
        sockaddr_un address;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && Address(path, address) &&
            ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(fd, 16) == 0) {
            number = n;
            lock = lockPath;
            socketPath = path;
            return fd;
        }
        if (fd >= 0) ::close(fd);
        ::unlink(lockPath.c_str());
    }
    return -1;
}

// Moves what one side has sent to the other, descriptors included. False when either side is
// gone.
bool Relay(int from, int to) {
    char data[65536];
    char control[CMSG_SPACE(sizeof(int) * kMaxFds)];
    iovec io{data, sizeof data};
    msghdr in{};
    in.msg_iov = &io;
    in.msg_iovlen = 1;
    in.msg_control = control;
    in.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(from, &in, MSG_CMSG_CLOEXEC);
    if (got <= 0) return got < 0 && errno == EINTR;
    std::vector<int> fds;
    for (cmsghdr* c = CMSG_FIRSTHDR(&in); c; c = CMSG_NXTHDR(&in, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const int* passed = reinterpret_cast<const int*>(CMSG_DATA(c));
        fds.insert(fds.end(), passed, passed + count);
    }
    ssize_t sent = 0;
    bool ok = true;
    while (ok && sent < got) {
        iovec outIo{data + sent, static_cast<size_t>(got - sent)};
        msghdr out{};
        out.msg_iov = &outIo;
        out.msg_iovlen = 1;
        char outControl[CMSG_SPACE(sizeof(int) * kMaxFds)];
        if (sent == 0 && !fds.empty()) {
            out.msg_control = outControl;
            out.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
            cmsghdr* c = CMSG_FIRSTHDR(&out);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
            std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
        }
        const ssize_t n = ::sendmsg(to, &out, MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if (n < 0 && errno != EINTR) {
            ok = false;
        }
    }
    for (int fd : fds) ::close(fd);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: display_relay SERVER_SOCKET\n");
        return 2;
    }
    const std::string serverPath = argv[1];
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGUSR1, SIGTERM, SIGINT, SIGALRM}) sigaddset(&signals, s);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = ::signalfd(-1, &signals, SFD_CLOEXEC);
    int number = -1;
    std::string lock, socketPath;
    const int listenFd = ListenOnFreeDisplay(number, lock, socketPath);
    if (signalFd < 0 || listenFd < 0) {
        std::perror("display_relay");
        return 1;
    }
    ::alarm(120);
    std::printf("%d\n", number);
    std::fflush(stdout);

    std::vector<Pair> pairs;
    bool cut = false, running = true;
    while (running) {
        std::vector<pollfd> polled{{signalFd, POLLIN, 0}, {listenFd, POLLIN, 0}};
        for (const Pair& p : pairs) {
            polled.push_back({p.server, POLLIN, 0});
            polled.push_back({p.client, static_cast<short>(p.cut ? 0 : POLLIN), 0});
        }
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (polled[0].revents & POLLIN) {
            signalfd_siginfo info;
            if (::read(signalFd, &info, sizeof info) == sizeof info) {
                if (info.ssi_signo == SIGUSR1) {
                    for (Pair& p : pairs) {
                        ::shutdown(p.client, SHUT_RD);
                        p.cut = true;
                    }
                    cut = true;
                    std::printf("cut\n");
                    std::fflush(stdout);
                } else {
                    running = false;
                }
            }
        }
        std::vector<Pair> kept;
        for (size_t i = 0; i < pairs.size(); ++i) {
            const Pair& p = pairs[i];
            const pollfd& fromServer = polled[2 + 2 * i];
            const pollfd& fromClient = polled[3 + 2 * i];
            bool alive = true;
            if (fromServer.revents & (POLLIN | POLLHUP | POLLERR))
                alive = Relay(p.server, p.client);
            if (alive && !p.cut && (fromClient.revents & (POLLIN | POLLHUP | POLLERR)))
                alive = Relay(p.client, p.server);
            if (alive && p.cut && (fromClient.revents & (POLLHUP | POLLERR))) alive = false;
            if (alive) {
                kept.push_back(p);
            } else {
                ::close(p.client);
                ::close(p.server);
            }
        }
        pairs.swap(kept);
        if (polled[1].revents & POLLIN) {
            const int client = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? ConnectTo(serverPath) : -1;
            if (server >= 0) {
                if (cut) ::shutdown(client, SHUT_RD);
                pairs.push_back({client, server, cut});
            } else if (client >= 0) {
                ::close(client);
            }
        }
    }
    for (const Pair& p : pairs) {
        ::close(p.client);
        ::close(p.server);
    }
    ::unlink(socketPath.c_str());
    ::unlink(lock.c_str());
    return 0;
}
