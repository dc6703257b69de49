/*
 * Writes one timestamped line per launch phase and flushes it at once.
 */
#include "engine/platform/LaunchTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace engine {

void markLaunchPhase(const char* phase) {
    // Looked up on the first call only, so later environment changes have no effect.
    static const bool on = std::getenv("ZINDLEMARK_LAUNCH_TRACE") != nullptr;
    if (!on) return;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::fprintf(stderr, "launch-trace %s %lld\n", phase,
                 static_cast<long long>(t.tv_sec) * 1000000000LL + static_cast<long long>(t.tv_nsec));
    std::fflush(stderr);
}

}  // namespace engine
