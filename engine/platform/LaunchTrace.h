// Launch trace: where the time goes between starting the program and its first frame.
// With ZINDLEMARK_LAUNCH_TRACE set in the environment, each phase prints one line
// "launch-trace PHASE NANOSECONDS" on standard error, the time on CLOCK_MONOTONIC, which
// every process on the machine shares, so a benchmark that started the program can
// subtract its own start. Without the variable nothing is printed.
#pragma once

namespace engine {

void markLaunchPhase(const char* phase);

}  // namespace engine
