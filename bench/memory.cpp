/*
 * Picks the peak and current resident sizes, in KiB, from this process's status file by line
 * prefix; a missing line leaves zero.
 */
#include "bench/memory.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

Memory memory() {
    std::ifstream status("/proc/self/status");
    Memory m;
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            m.peak_kib = std::atol(line.c_str() + 6);
        else if (line.rfind("VmRSS:", 0) == 0)
            m.current_kib = std::atol(line.c_str() + 6);
    }
    return m;
}

} // namespace bench
