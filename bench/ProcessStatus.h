#pragma once
#include <fstream>
#include <string>

// A field of /proc/self/status in megabytes (VmRSS, VmHWM), or -1 where it is missing.
inline double StatusMb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) {
            double kb = 0;
            for (char c : line)
                if (c >= '0' && c <= '9') kb = kb * 10 + (c - '0');
            return kb / 1024;
        }
    return -1;
}
