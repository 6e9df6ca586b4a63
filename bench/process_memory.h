#pragma once

#include <cstring>
#include <fstream>
#include <string>

// A figure of this process's memory from /proc/self/status ("VmRSS:", "VmHWM:"), in kB; -1 where
// the system does not give it.
inline long KilobytesOf(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::strlen(field)));
        }
    }
    return -1;
}

// Lets VmHWM measure from here on.
inline void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
