// LevelFileRead: the two level files read back into the tools' own terms (ClassicLevel,
// SliceLevel), so a file can be edited, compared or merged level by level and written
// again with LevelFiles.h. A file written by the generator reads back into levels that
// write the same bytes. Numbers are read strictly (Checker's parseIntList); a value the
// tools cannot hold is one line naming the file, the level and the key.
#pragma once

#include <string>
#include <vector>

#include "engine/io/PlistValue.h"
#include "tools/levels/ClassicLevel.h"
#include "tools/levels/SliceLevel.h"

namespace levels {

// One board dictionary of the classic file (level is its 1-based number, for messages).
bool readClassicBoard(const engine::PlistValue& dict, int level, ClassicLevel& out, std::string& why);
// One entry (an array of variant dictionaries) of the slice file.
bool readSliceEntry(const engine::PlistValue& entry, int level, SliceLevel& out, std::string& why);

// Whole files; `name` labels the messages ("FILE: level N: KEY: ...").
bool readClassicLevels(const engine::PlistValue& root, const std::string& name,
                       std::vector<ClassicLevel>& out, std::string& error);
bool readSliceLevels(const engine::PlistValue& root, const std::string& name, std::vector<SliceLevel>& out,
                     std::string& error);
bool readClassicFile(const std::string& path, std::vector<ClassicLevel>& out, std::string& error);
bool readSliceFile(const std::string& path, std::vector<SliceLevel>& out, std::string& error);

// The text one level takes in its file: two levels are the same when this is.
std::string classicLevelText(const ClassicLevel& level);
std::string sliceLevelText(const SliceLevel& level);

}  // namespace levels
