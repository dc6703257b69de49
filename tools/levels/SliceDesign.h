// SliceDesign: the design table of the slice levels and the generator of their variants.
// Targets come in gradually: one fruit kind, more kinds, the whole board, then colour
// groups and their mixtures; boards fill up as the bands' moves grow, and every variant's
// target fruit lie on straight strokes the player can find: as many as the tuning table
// asks for, which the slice play check fits to the designed curve.
#pragma once

#include <vector>

#include "tools/levels/SliceLevel.h"

namespace levels {

constexpr int kSliceLevelCount = 120;

// Level `number` (1-based) as the tuning table has it.
SliceLevel buildSliceLevel(int number);
// The same level with its variants needing `strokeTotal` straight strokes between them
// (0: the design's own guess); the fit tries these.
SliceLevel buildSliceLevel(int number, int strokeTotal);
std::vector<SliceLevel> buildSliceLevels();
int sliceVariantCount(int number);
// The straight strokes the slice player needs to clear a variant's board as it stands.
int sliceVariantStrokes(const SliceVariant& v);

// The designed difficulty curve: the win rate the slice player should have on level n.
// The first three levels are sure; from 96% at the fourth the rate falls slowly to about
// 52% at the last; the first level of each new special, of changing fruit and of refills
// is gentler; every tenth level is 25 points harder; none aims under 25%.
int sliceAimPercent(int number);

}  // namespace levels
