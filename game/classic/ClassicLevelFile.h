// ClassicLevelFile: reads one level of the classic level file and checks it before the
// board uses it. The file is a property list whose "LevelDataList" holds one entry per
// level; an entry is an array of board dictionaries of which the first is played. Every
// value is a string: decimal integers, or integer lists separated by commas.
//
// A level the board could not play safely (a cell outside the board, a missing key, star
// thresholds that do not rise, a target that is met before play starts, a number beyond
// 32 bits, a level index beyond the file) is refused with one line naming the file, the
// level (numbered from 1, as the level select shows it) and the key. A file larger than
// PlistReader's cap is refused before it is read.
#pragma once

#include <string>
#include <vector>

#include "engine/io/PlistValue.h"

struct ClassicLevelEntry {
    int stageCount = 0;         // board dictionaries in the entry
    int moves = 0;              // "Moves"
    int bombRate = -1;          // "Bomb" (absent: -1)
    int lockRate = 0;           // "FruitLock" (absent: 0)
    std::vector<int> lineData;  // "LineData", 5 integers per cell record
    std::vector<int> target;    // "NumOfTarget"
    std::vector<int> scores;    // "Scores"
    std::vector<int> tips, tips2, tips3;
    int tipsCount = 0;  // how many of "Tips", "Tips2", "Tips3" are present
};

// The most a board holds: 56 cells of 5 numbers, and the 4 numbers of a partial record the
// board ignores. A longer list is refused before it is read.
constexpr int kClassicMaxLineDataNumbers = 56 * 5 + 4;
// Where a cell centre may lie: on the 480 x 800 screen (LineData's y is the centre + 35).
constexpr int kClassicMaxCellX = 480;
constexpr int kClassicMaxCellY = 800;
constexpr int kClassicLineDataYOffset = 35;
// The move allowance the HUD can show.
constexpr int kClassicMaxMoves = 9999;
// A target's count, and a score target, within what the target labels show.
constexpr int kClassicMaxTargetCount = 9999;
constexpr int kClassicMinScoreTarget = 101;
constexpr int kClassicMaxScoreTarget = 9'999'999;

// The rule the loader and the level checker share for "NumOfTarget": one number is a
// score target from 101 on; otherwise (kind, count) pairs, and every pair the board plays
// (the first four) needs a count from 1 on: a count of 0 or less is met before the first
// move, and the level would be won by any move. False with the reason.
bool CheckClassicTargets(const std::vector<int>& target, std::string& why);

// Reads level `level` (0-based) of the level file (an asset name or a path). On refusal
// returns false and sets `error` to the one line to log.
bool LoadClassicLevel(const std::string& file, int level, ClassicLevelEntry& out, std::string& error);
// The same for a level file already read; name is the file's name in the error line.
bool ReadClassicLevel(const engine::PlistValue& root, const std::string& name, int level,
                      ClassicLevelEntry& out, std::string& error);
