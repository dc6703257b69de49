// LevelFiles: the two level files as text, written from the designed levels.
#pragma once

#include <string>
#include <vector>

#include "tools/levels/ClassicLevel.h"
#include "tools/levels/PlistWriter.h"
#include "tools/levels/SliceLevel.h"

namespace levels {

// One level's entry of "LevelDataList" (an array of its board or variant dictionaries).
PlistNode classicEntryNode(const ClassicLevel& level);
PlistNode sliceEntryNode(const SliceLevel& level);

std::string classicFileText(const std::vector<ClassicLevel>& levels);
std::string sliceFileText(const std::vector<SliceLevel>& levels);

// (A level file is read back into levels with LevelFileRead.h.)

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
