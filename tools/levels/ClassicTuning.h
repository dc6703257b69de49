// ClassicTuning: what the play check measured, folded back into the design table. One row
// per classic level: the percent its fruit or score targets are scaled by, the moves added
// or taken away (for levels whose targets are fixed by the board: ice, keys, ground), and
// the greedy player's average score, which sets the star thresholds. Rows of 100, 0, 0 are
// levels the play check has not tuned. Written by `zindlemark-levels play --tune FILE`.
#pragma once

namespace levels {

struct LevelTuning {
    int countPercent;
    int movesDelta;
    int measuredScore;
};

extern const LevelTuning kClassicTuning[260];

}  // namespace levels
