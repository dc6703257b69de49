// LevelFiles: the two level files as text, written from the designed levels.
#pragma once

#include <string>
#include <vector>

#include "tools/levels/ClassicLevel.h"
#include "tools/levels/SliceLevel.h"

namespace levels {

std::string classicFileText(const std::vector<ClassicLevel>& levels);
std::string sliceFileText(const std::vector<SliceLevel>& levels);

// Every level of a classic level file, read as the game reads it (its loader's checks):
// moves, board, targets, thresholds, bomb and lock rates and the tutorial steps' cells (the
// sentences live in the tutorial table, not in the file). False with one line naming the
// file and the level.
bool readClassicFile(const std::string& path, std::vector<ClassicLevel>& out, std::string& error);

// Where a level file and the design table part: one line naming the first level and key
// that differ and how many levels do; empty when they agree.
std::string designDisagreement(const std::vector<ClassicLevel>& file, const std::vector<ClassicLevel>& design,
                               const std::string& path);

// The classic levels a verb of the tools measures: `path` read, every wanted level (1-based)
// checked to be in it, and, on stderr, the one line saying where the file parts from the
// design table. False after printing the one-line error ("zindlemark-levels VERB: ...").
bool loadMeasuredClassic(const char* verb, const std::string& path, const std::vector<int>& wanted,
                         std::vector<ClassicLevel>& out);

constexpr const char* kClassicFileName = "LevelOfClassic.plist";
constexpr const char* kSliceFileName = "LevelOfGuanKaList.plist";
constexpr const char* kTutorialFileName = "tutorials.txt";

}  // namespace levels
