// Play: the play check (`zindlemark-levels play --mode classic`): the real game headless
// with the lab's greedy player, writing the play table (win rate with its interval, player
// failures, score, moves left and stars per level). Each mode brings its own player:
// `--mode slice` hands over to the slice player (SlicePlay.h).
#pragma once

#include <string>

namespace levels {

int playCommand(int argc, char** argv, const std::string& dataDir);

}  // namespace levels
