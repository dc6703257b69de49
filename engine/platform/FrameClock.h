// FrameStepClock: while it lives, engine::ProcessClock() reads the director's steps (one
// frame interval, 1/60 s, per step) instead of the CPU time the process has used. The
// fixed-step loops (headless and desktop) install it, so what is timed on the process
// clock moves as the game steps, whatever the machine's speed and whatever the time scale,
// and a replay of a recorded session sees the same clock as the recording.
#pragma once

namespace engine {

class FrameStepClock {
public:
    FrameStepClock();
    ~FrameStepClock();
    FrameStepClock(const FrameStepClock&) = delete;
    FrameStepClock& operator=(const FrameStepClock&) = delete;
};

}  // namespace engine
