/*
 * Counts the processors in Linux's affinity mask; elsewhere, or if that fails, takes the hardware
 * count, raised to 1 when unknown (0).
 */
#include "engine/base/Processors.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <thread>

namespace engine {

unsigned usableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace engine
