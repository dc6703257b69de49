// RunLimits: the bounds every way of driving a run shares, so a script, a recording and the
// command line refuse the same things with the same numbers.
#pragma once

namespace engine {

// The longest run anyone can ask for, in frames of 1/60 s: `frames` and `wait` in a
// script, --frames, and the frame numbers of a recording. About 190 days of game time:
// more is a typo, and a run that long would never end.
constexpr long long kMaxRunFrames = 1'000'000'000;

// Touch coordinates (design units) farther than this from the origin are refused: the
// screen is 480 x 800, and a finger a million units away is a typo, not a test.
constexpr double kMaxCoordinate = 1'000'000.0;

}  // namespace engine
