// SliceLevel: one slice level as the slice level file holds it: two to four variants, each
// a list of target codes and the fruit standing on the 7 x 7 grid; plus the slice rules the
// tools judge a variant by (which fruit a target code asks for, the moves a band of levels
// is sure to give, whether the blade can cut every target fruit in that many strokes).
#pragma once

#include <string>
#include <vector>

#include "game/slice/SliceRules.h"

namespace levels {

struct SliceFruit {
    int x = 0, y = 0;  // as in the file: x = 60 + 60c, y = 580 - 60r (the sprite stands 40 lower)
    int kind = 1;      // 1..9
    int group = 1;     // colour group (kind - 1) mod 3 + 1
};

struct SliceVariant {
    std::vector<int> targets;
    std::vector<SliceFruit> fruits;
};

struct SliceLevel {
    int number = 0;  // 1-based
    std::vector<SliceVariant> variants;
};

constexpr int kSliceGrid = 7;
// The grid row the first level's tutorial banner covers (y 550 on screen: the top row).
constexpr int kSliceTutorialBannerRow = 0;
constexpr int sliceX(int col) {
    return 60 + 60 * col;
}
constexpr int sliceY(int row) {
    return 580 - 60 * row;
}
constexpr int sliceGroupOf(int kind) {
    return zm::slice::FruitColourGroup(kind);
}

// How many of the target codes a fruit matches (the blade test's own rule).
int sliceMatchCount(const std::vector<int>& targets, int kind, int group);

// The fewest moves a level is sure to start with: its band's base (4, 6, 7) plus the three
// extra moves from level 16 on and three more from level 31 on.
int sliceMinMoves(int levelNumber);

// Strokes a player needs to cut every target fruit of the variant without the blade coming
// within 21 pixels of any other fruit, threading between fruits where the gaps allow;
// -1 when some target fruit cannot be cut without touching another fruit.
int sliceStrokesNeeded(const SliceVariant& v);

// The first fruit no target asks for that the first level's tutorial finger glides within
// the blade's reach of (a player following the finger cuts it and loses), or -1 when the
// glide touches only target fruit; an index into v.fruits.
int sliceTutorialTouchesOther(const SliceVariant& v);

// The level entry the slice board reads for a stored (1-based) level: past the last level
// the game goes on with the last twenty levels in turn.
int sliceEntryIndex(int storedLevel, int entryCount);

}  // namespace levels
