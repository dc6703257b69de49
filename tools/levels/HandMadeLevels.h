// HandMadeLevels: levels a designer made by hand (in the editor) that `generate` keeps: a
// property list beside the design tables with, by mode, the levels' numbers and their
// entries exactly as the level files hold them. Generating applies them over the designed
// levels, so the committed files, `check` and the gate see them like any other level.
//
//   <dict><key>Classic</key><dict><key>12</key><array><dict>...</dict></array>...</dict>
//         <key>Slice</key><dict><key>5</key><array>variants...</array>...</dict></dict>
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/levels/ClassicLevel.h"
#include "tools/levels/SliceLevel.h"

namespace levels {

struct HandMadeLevels {
    std::map<int, ClassicLevel> classic;  // by 1-based number
    std::map<int, SliceLevel> slice;
};

// Reads the file; a missing file is an empty set. False with one line naming the file, the
// level and what was wrong.
bool readHandMade(const std::string& path, HandMadeLevels& out, std::string& error);
std::string handMadeText(const HandMadeLevels& levels);

// Puts the hand-made levels in place of the designed ones (a classic level keeps the
// designed level's tutorial sentences for the steps it still has). False when a number
// names no level.
bool applyHandMade(const HandMadeLevels& hand, std::vector<ClassicLevel>& classic,
                   std::vector<SliceLevel>& slice, std::string& error);

// Classic level n (1-based) as `generate` ships it: the hand-made level of the default
// file when it has one, else the design. The lab and the gate play these. A damaged
// hand-made file is reported once on stderr and the designs are played.
ClassicLevel shippedClassicLevel(int n);

// Every classic level as `generate` ships it (the designs with the default file's hand-made
// levels in place): what the shipped file must hold, and what a file is compared with.
std::vector<ClassicLevel> shippedClassicLevels();

// The path generate reads by default (tools/levels/HandMadeLevels.plist in the sources).
std::string defaultHandMadePath();

}  // namespace levels
