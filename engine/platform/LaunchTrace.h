// Launch trace: where the time goes between starting the program and its first frame.
// With ZINDLEMARK_LAUNCH_TRACE set in the environment, each phase prints one line
// "launch-trace PHASE NANOSECONDS" on standard error, the time on CLOCK_MONOTONIC, which
// every process on the machine shares, so a benchmark that started the program can
// subtract its own start. Without the variable nothing is printed.
//
// Frame trace: with ZINDLEMARK_FRAME_TRACE set, the window prints one line per frame,
// "frame-trace FRAME WORK_NS DRAW_NS SHOW_NS CPU_NS": the whole frame's work (events, game
// steps, drawing and showing, not the wait for the next frame), the drawing alone, the copy
// into the window, and the processor time all threads used since the last line. A frame
// whose work passes 16.7 ms is late at 60 frames a second.
#pragma once

#include <cstdint>

namespace engine {

void markLaunchPhase(const char* phase);

bool frameTraceOn();
void markFrame(uint64_t frame, double workSeconds, double drawSeconds, double showSeconds);

}  // namespace engine
