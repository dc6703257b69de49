// LevelData: the current classic level's move allowance and targets, as the board placed
// them. A plain record of 21 ints copied by value: the board fills it once its target icons
// stand, and the start popup, the target popup and the HUD read it back.
#pragma once

#include <cstdint>

struct LevelData {
    std::int32_t nMoves = 0;                     // the level's move allowance as loaded
    std::int32_t bScoreTarget = 0;               // 1: the one target is a score to reach (in nTargetNum[0])
    std::int32_t nBombRate = 0;                  // a created fruit is a bomb with chance 1 in N; -1 none
    std::int32_t nLockRate = 0;                  // a created fruit carries a lock with chance 1 in N; 0 none
    std::int32_t nTargetCount = 0;               // 1 to 4
    std::int32_t nTargetKind[4] = {0, 0, 0, 0};  // fruit 1..9, 15 key, 16 stick, 20 ice
    std::int32_t nTargetNum[4] = {0, 0, 0, 0};   // required count (the score for a score target)
    std::int32_t nTargetPos[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};  // icon x, y in design px
};

static_assert(sizeof(LevelData) == 21 * sizeof(std::int32_t), "LevelData is 21 ints");
