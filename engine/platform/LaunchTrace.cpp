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

bool frameTraceOn() {
    static const bool on = std::getenv("ZINDLEMARK_FRAME_TRACE") != nullptr;
    return on;
}

void markFrame(uint64_t frame, double workSeconds, double drawSeconds, double showSeconds) {
    if (!frameTraceOn()) return;
    // The processor time of every thread since the last frame's line: with the renderer's
    // helpers it can pass the frame's wall time; well under it, the frame waited for a core.
    static long long lastCpu = 0;
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    const long long cpu = static_cast<long long>(t.tv_sec) * 1000000000LL + static_cast<long long>(t.tv_nsec);
    std::fprintf(stderr, "frame-trace %llu %lld %lld %lld %lld\n", static_cast<unsigned long long>(frame),
                 static_cast<long long>(workSeconds * 1e9), static_cast<long long>(drawSeconds * 1e9),
                 static_cast<long long>(showSeconds * 1e9), cpu - lastCpu);
    lastCpu = cpu;
}

}  // namespace engine
