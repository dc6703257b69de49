// ClassicLevelFile: reads one level of the classic level file and checks it before the
// board uses it. The file is a property list whose "LevelDataList" holds one entry per
// level; an entry is an array of board dictionaries of which the first is played. Every
// value is a string: decimal integers, or integer lists separated by commas.
//
// A level the board could not play safely (a cell outside the board, a missing key, star
// thresholds that do not rise, a level index beyond the file) is refused with one line
// naming the file, the level and the key.
#pragma once

#include <string>
#include <vector>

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

// Reads level `level` (0-based) of the level file (an asset name or a path). On refusal
// returns false and sets `error` to the one line to log.
bool LoadClassicLevel(const std::string& file, int level, ClassicLevelEntry& out, std::string& error);
