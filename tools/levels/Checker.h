// Checker: validates the two level files against what the game's loaders refuse and what
// makes a level playable (targets that can be met, thresholds a win reaches, tutorial
// moves that are real, slice variants the blade can clear in the moves it gets). Every
// problem is one line naming the file, the level, the variant and the key.
#pragma once

#include <string>
#include <vector>

#include "engine/io/PlistValue.h"

namespace levels {

struct Problem {
    std::string file;
    int level = 0;    // 1-based; 0 for the file as a whole
    int variant = 0;  // 1-based for slice variants, 0 otherwise
    std::string key;
    std::string message;
    int cell = -1;  // the board cell the problem is about (classic 0..55, slice 0..48), or -1

    std::string line() const;  // "FILE: level N, variant V: KEY: message"
};

std::vector<Problem> checkClassic(const engine::PlistValue& root, const std::string& file);
std::vector<Problem> checkSlice(const engine::PlistValue& root, const std::string& file);

// One level on its own, as the whole-file checks judge it: a classic board dictionary, a
// slice entry (its array of variants). `level` is its 1-based number.
std::vector<Problem> checkClassicBoard(const engine::PlistValue& dict, int level, const std::string& file);
std::vector<Problem> checkSliceEntry(const engine::PlistValue& entry, int level, const std::string& file);

// Read the file first; a file that cannot be read is one problem.
std::vector<Problem> checkClassicFile(const std::string& path);
std::vector<Problem> checkSliceFile(const std::string& path);

// Parses a level file's integer list strictly: decimal integers separated by single
// commas. The game itself takes "12abc" as 12 and an empty piece as 0; a level file must
// not lean on that.
bool parseIntList(const std::string& text, std::vector<int>& out, std::string& why);

}  // namespace levels
