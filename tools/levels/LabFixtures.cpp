#include "tools/levels/LabFixtures.h"

#include "tools/levels/ClassicDesign.h"

namespace levels {

namespace {

// Level 1's opening board (no line standing, moves on offer) with other targets.
ClassicLevel onLevelOnesBoard(std::vector<int> targets, int moves) {
    ClassicLevel L = buildClassicLevel(recipeFor(1));
    L.tips.clear();
    L.targets = std::move(targets);
    L.moves = moves;
    L.scores = {100, 200, 300};
    return L;
}

}  // namespace

std::vector<Fixture> labFixtures() {
    std::vector<Fixture> out;
    out.push_back({"trivial",
                   onLevelOnesBoard({150}, 10),
                   {{"random", 1.0, 1.0}, {"greedy", 1.0, 1.0}, {"mcts", 1.0, 1.0}}});
    const ClassicLevel one = buildClassicLevel(recipeFor(1));
    out.push_back({"impossible",
                   onLevelOnesBoard({one.code[0] % 10, 60}, 1),
                   {{"random", 0.0, 0.0}, {"greedy", 0.0, 0.0}, {"mcts", 0.0, 0.0}}});

    // Row 4 is two pairs of kind 3 around a 1 with a 3 under it: swapping that 3 up makes
    // five in a row, a rainbow, with a pear (kind 2) right above it for the second swap.
    static const int kBoard[8][7] = {
        {2, 4, 2, 5, 2, 4, 2}, {5, 1, 5, 1, 4, 5, 1}, {2, 4, 2, 4, 2, 1, 2}, {1, 5, 2, 5, 1, 4, 5},
        {3, 3, 1, 3, 3, 5, 4}, {2, 4, 3, 1, 2, 1, 2}, {4, 2, 5, 2, 4, 2, 5}, {2, 1, 4, 1, 2, 5, 2},
    };
    ClassicLevel P;
    P.number = 1;
    P.arc = "fixture";
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 7; ++c) {
            P.code[static_cast<size_t>(cellOf(r, c))] = kBoard[r][c];
            P.cube[static_cast<size_t>(cellOf(r, c))] = 0;
        }
    P.targets = {2, 17};
    P.moves = 2;
    P.scores = {100, 200, 300};
    out.push_back({"planning", P, {{"greedy", 0.0, 0.1}, {"mcts", 0.9, 1.0}}});
    return out;
}

}  // namespace levels
