// LabFixtures: three small levels whose answers are known, to check that the lab's players
// and their win rates mean what they say.
//
//   trivial     a score of 150 in 10 moves: any five accepted swaps score it (every win rate 100%)
//   impossible  60 fruit of one kind in one swap, on a board with 56 cells (every win rate 0%)
//   planning    17 of the 18 pears in two swaps: only a rainbow made by the first swap and
//               swapped with a pear by the second clears that many; the greedy player takes
//               the pear line it sees instead (greedy fails, MCTS solves)
#pragma once

#include <string>
#include <vector>

#include "tools/levels/ClassicLevel.h"

namespace levels {

struct Fixture {
    std::string name;
    ClassicLevel level;
    // The win rate each player must stay within, as [low, high].
    struct Expect {
        std::string player;
        double low, high;
    };
    std::vector<Expect> expect;
};

std::vector<Fixture> labFixtures();

}  // namespace levels
