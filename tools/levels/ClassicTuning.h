// ClassicTuning: what the play check measured, folded back into the design table. One row
// per classic level: the percent its fruit or score targets are scaled by, the moves added
// or taken away, and a score that sets the star thresholds (the third star at 1.15 x it).
// `zindlemark-levels play --probe FILE` writes the rows from probe runs; `play --tune FILE`
// then puts the average score of the greedy player's wins (Blast Time included) in the last
// column. Rows of 100, 0, 0 are levels the play check has not tuned.
#pragma once

namespace levels {

struct LevelTuning {
    int countPercent;
    int movesDelta;
    int measuredScore;
};

extern const LevelTuning kClassicTuning[260];

}  // namespace levels
