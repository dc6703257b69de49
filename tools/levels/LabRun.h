// LabRun: one run of one level by one player, on the board model or in the real game, as a
// fixed-size record a worker process sends back. Every run is seeded by its level, player,
// move change and run number, so a table comes out the same however many workers made it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/levels/ClassicLevel.h"
#include "tools/levels/GamePlayer.h"

namespace levels {

struct RunRecord {
    int32_t won = 0;
    int32_t failure = 0;  // PlayFailure
    int32_t score = 0;
    int32_t movesLeft = 0;
    int32_t stars = 0;
    int32_t movesMade = 0;
    int32_t refused = 0;
    int32_t reshuffles = 0;
    int32_t frames = 0;
    float progress = 0;
};

// The seed of one run: level, player, move change and run number each change it.
uint64_t runSeed(int level, const std::string& player, int movesDelta, int run);
// What names the refit's seeds in place of its player's, and the lab table's: the table
// reports on runs the refit never tuned on (neither on its own seeds nor on the player's
// plain ones, which the gate plays and earlier refits tuned on).
constexpr const char* kRefitSeedName = "refit/greedy";
inline std::string tableSeedName(const std::string& player) {
    return "table/" + player;
}

// On the model. With `undone`, a lost run marks the cells that still hold something a target
// it did not meet wants (ice, ground, a key, a wanted fruit) when the board decided.
RunRecord playModel(const ClassicLevel& level, const std::string& player, uint64_t seed,
                    std::array<uint8_t, kCells>* undone = nullptr);

// In the real game, with the model's player choosing on the game's own board.
RunRecord playGame(GamePlayer& game, const ClassicLevel& level, const std::string& player, uint64_t seed,
                   const GameOptions& options);

RunRecord toRecord(const GameRun& run);

// Command-line numbers of the level tools: a list of levels ("3,10,17-20", in 1-260) and a
// count in [lo, hi]. False for anything else.
bool parseLevelList(const char* text, std::vector<int>& out);
bool parseCount(const char* text, int lo, int hi, int& out);

}  // namespace levels
