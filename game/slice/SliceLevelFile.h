// SliceLevelFile: reads one slice level from the slice level file and checks it before the
// board stands fruit on it. The file's "LevelDataList" holds one entry per level; an entry
// is an array of variant dictionaries, one drawn at random each time the level starts.
// Every value is a string of comma-separated integers: "NumOfTarget" the target codes,
// "LineData" four numbers per fruit (x, y + 40, kind, colour group).
//
// A level the board could not play safely (no such entry, an entry without variants, a
// missing key, a target code nothing answers, a kind that is not a fruit, a fruit off the
// 7 x 7 grid, whose tag would name another child of the board) is refused with one line
// naming the file, the level, the variant and the key. Every variant is checked, so a level is refused
// whichever one the draw would have picked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/io/PlistValue.h"

struct SliceLevelVariant {
    int entry = 0;    // 0-based entry of "LevelDataList" that was read
    int variant = 0;  // 0-based variant drawn
    int variantCount = 0;
    std::vector<int> targets;   // "NumOfTarget"
    std::vector<int> lineData;  // "LineData", 4 integers per fruit
};

// Reads the entry that stored slice level `storedLevel` (1-based) plays, checks it and
// draws its variant with one call of `draw`. On refusal returns false, draws nothing and
// sets `error` to the one line to log.
bool LoadSliceLevel(const std::string& file, int storedLevel, const std::function<long()>& draw,
                    SliceLevelVariant& out, std::string& error);
// The same for a level file already read; name is the file's name in the error line.
bool ReadSliceLevel(const engine::PlistValue& root, const std::string& name, int storedLevel,
                    const std::function<long()>& draw, SliceLevelVariant& out, std::string& error);

// The most a variant's lists hold: 49 fruit of 4 numbers (and the 3 of a partial record the
// board ignores), and a few target codes.
constexpr size_t kSliceMaxLineDataNumbers = 49 * 4 + 3;
constexpr size_t kSliceMaxTargetNumbers = 16;
