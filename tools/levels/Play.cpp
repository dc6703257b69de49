#include "tools/levels/Play.h"

#include <cstdio>

namespace levels {

int playCommand(int, char**, const std::string&) {
    // The player drives GamePlayingLayer's own members (settled board, cells, swap entry,
    // targets and level end). Until the classic board with its level end is part of the
    // game library there is nothing real to play, and no figures are made up here.
    std::fprintf(stderr,
                 "zindlemark-levels play: the classic board (GamePlayingLayer with targets, specials and "
                 "level end) is not in the game library yet; nothing to play\n");
    return 3;
}

}  // namespace levels
