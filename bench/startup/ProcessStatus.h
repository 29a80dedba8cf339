#pragma once
// What a running process holds, as its status file in /proc says.
#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <string>

// The number after `key:` in the status of process `pid` (VmRSS in kB, Threads ...), or -1.
inline long StatusField(pid_t pid, const std::string& key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0 && line[key.size()] == ':')
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    }
    return -1;
}
