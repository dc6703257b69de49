// SliceDesign: the design table of the slice levels and the generator of their variants.
// Targets come in gradually: one fruit kind, more kinds, the whole board, then colour
// groups and their mixtures; boards fill up as the bands' moves grow, and every variant's
// target fruit lie on a few straight strokes the player can find.
#pragma once

#include <vector>

#include "tools/levels/SliceLevel.h"

namespace levels {

constexpr int kSliceLevelCount = 120;

SliceLevel buildSliceLevel(int number);
std::vector<SliceLevel> buildSliceLevels();

}  // namespace levels
