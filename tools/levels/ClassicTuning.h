// ClassicTuning: what the level lab measured, folded back into the design table. One row
// per classic level: the percent its fruit or score targets are scaled by, the moves added
// or taken away, and a score that sets the star thresholds (the third star at 1.15 x it).
// `zindlemark-levels lab --refit FILE` writes the rows: targets and moves fitted until the
// board model's greedy player wins as the intended curve says, and the average score of its
// wins (Blast Time included) in the last column. Rows of 100, 0, 0 are levels not tuned.
#pragma once

namespace levels {

struct LevelTuning {
    int countPercent;
    int movesDelta;
    int measuredScore;
};

extern const LevelTuning kClassicTuning[260];

}  // namespace levels
