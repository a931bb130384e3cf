#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The process's peak resident memory so far (VmHWM), in megabytes; 0 where
// /proc cannot be read.
inline double PeakMegabytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr)
        return 0.0;
    char line[256];
    double kb = 0.0;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kb = std::atof(line + 6);
    std::fclose(f);
    return kb / 1024.0;
}
