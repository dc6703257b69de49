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

constexpr const char* kClassicFileName = "LevelOfClassic.plist";
constexpr const char* kSliceFileName = "LevelOfGuanKaList.plist";
constexpr const char* kTutorialFileName = "tutorials.txt";

}  // namespace levels
