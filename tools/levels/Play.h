// Play: the classic play check (`zindlemark-levels play`): the real game headless with a
// simple greedy player, reporting win rate, score, moves left and stars per level.
#pragma once

#include <string>

namespace levels {

int playCommand(int argc, char** argv, const std::string& dataDir);

}  // namespace levels
