// LevelDiff: `zindlemark-levels diff A B [--lab]`: the levels that differ between two level
// files of one mode, one line each saying what changed (moves, targets, thresholds, rates,
// which cells; for slice the variants), and with --lab each classic level's quick-lab
// figures before and after (the editor's quick lab: greedy and MCTS on the board model).
#pragma once

#include <string>
#include <vector>

#include "tools/levels/ClassicLevel.h"
#include "tools/levels/SliceLevel.h"

namespace levels {

// One line per level that differs ("level 12: moves 20 -> 22; cells 3, 4"); a level only
// one file has is listed as added or removed.
std::vector<std::string> diffClassic(const std::vector<ClassicLevel>& a, const std::vector<ClassicLevel>& b);
std::vector<std::string> diffSlice(const std::vector<SliceLevel>& a, const std::vector<SliceLevel>& b);

int diffCommand(int argc, char** argv);

}  // namespace levels
