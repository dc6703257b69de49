// ClassicLevel: one classic level as the level file holds it (the first board dictionary
// of its entry), in the tools' own terms: fruit and cube code per cell, moves, targets,
// thresholds, bomb and lock rates and the tutorial steps with their sentences. The
// generator fills it from the design table; the checker reads it back from the file.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/levels/ClassicBoard.h"

namespace levels {

// Target kinds of "NumOfTarget".
constexpr int kTargetKey = 15;
constexpr int kTargetGround = 16;
constexpr int kTargetIce = 20;
constexpr int kFirstScoreTarget = 101;  // a single number above 100 is a score to reach

// Cube codes of "LineData".
constexpr int kCubeIce = 1;
constexpr int kCubePortal = 2;
constexpr int kCubeDoubleIce = 3;
constexpr int kCubeGroundIce = 5;
constexpr int kCubeGroundDoubleIce = 6;

struct TipStep {
    std::vector<int> cells;  // the finger's path; {-1} or empty for a step without a finger
    std::string sentence;    // what the step's picture says
};

struct ClassicLevel {
    int number = 0;  // 1-based
    std::string arc;
    int moves = 0;
    std::array<int, kCells> code{};  // kNoCell where the board has a hole
    std::array<int, kCells> cube{};
    std::vector<int> targets;  // NumOfTarget as written
    std::vector<int> scores;
    int bomb = -1;  // "Bomb" (written only when >= 1)
    int lock = 0;   // "FruitLock" (written only when > 0)
    std::vector<TipStep> tips;

    ClassicLevel() { code.fill(kNoCell); }
    bool exists(int cell) const { return code[static_cast<size_t>(cell)] != kNoCell; }
    // The opening board's cell records, as the game builds them.
    Cells cells() const;
    bool scoreTarget() const { return targets.size() == 1 && targets[0] >= kFirstScoreTarget; }
    std::vector<int> lineData() const;
};

// Ice layers a cube code holds (double ice counts two).
int iceLayers(int cube);

// The centres of ground patches the end-of-move scan can reach, in the order it visits them
// (rows 1..6, columns 1..5, two columns skipped after each centre).
std::vector<int> reachableGroundCentres(const ClassicLevel& level);

// A score that every win of the level is sure to reach: the least the targets can be
// collected for (every counted fruit or ice layer is a cut of at least 10 points; a key
// needs a cut for every row it falls; a ground patch needs all its ice broken; a move cuts
// at least three fruit). Thresholds at or under this keep a win from ending with 0 stars.
int guaranteedWinScore(const ClassicLevel& level);

// How far short of the score the progress bar's head may stop when the level is stored:
// the end check lets go once the head is within 28 bar units of where the score puts it,
// and the bar is 356 units for the third threshold.
int barShortfall(int thirdThreshold);

}  // namespace levels
