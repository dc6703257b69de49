// FixedStepper: real time paid into whole director steps of the frame interval (1/60 s),
// for the loops that follow a display (the desktop window, the browser's animation
// frames). The game makes the same steps whatever the display's rate, so recorded input
// replays the same. A frame time within half a millisecond of the interval counts as
// exactly one step (a 60 Hz display gives times a hair off 1/60 s); after a stall at most
// 8 steps are made (times the fast-forward speed) and the rest of the time is dropped, so
// the game never races to catch up. The steps only move the game on: none of them draws.
#pragma once

#include <functional>

namespace engine {

class FixedStepper {
public:
    // Adds realSeconds and makes the steps they pay for while the director animates.
    // mayStep is asked before each step; false stops (a step limit was reached). Returns
    // the number of steps made.
    int advance(double realSeconds, const std::function<bool()>& mayStep = {});
    // Forgets the time not yet paid (after time away: the background is not game time).
    void reset() { m_accumulator = 0.0; }

private:
    double m_accumulator = 0.0;
};

}  // namespace engine
