// SliceTuning: what the slice play check measured, folded back into the slice design. One
// row per slice level: the straight strokes its variants need between them (variant v of V
// needs (total + v) / V of them, so a level can sit between two whole numbers), and the win
// rate the fit aimed at and measured. `zindlemark-levels play --mode slice --fit FILE`
// writes the rows; a row of 0 is a level the fit has not tuned (the design's own guess).
#pragma once

namespace levels {

struct SliceTuning {
    int strokeTotal;  // straight strokes over all the level's variants
    int aimPercent;   // the designed curve's win rate for the level
    int measuredPercent;
};

extern const SliceTuning kSliceTuning[120];

}  // namespace levels
