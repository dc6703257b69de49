// ModelPlayers: the lab's players, each a small class that looks at a resting board (the
// model's, or the real game's read into a model) and picks a swap.
//
//   random     any swap the board accepts
//   greedy     the swap whose own lines serve the targets best (the play table's player)
//   lookahead  plays every swap on copies of the board with a few refills of its own and
//              keeps the one whose outcome scores best on average
//   mcts       Monte Carlo tree search: about 200 playouts a decision, each a few moves deep
//              with short greedy rollouts, scored on a win and on target progress
//   noisy:T    the lookahead choosing by a softmax at temperature T (0 is the lookahead,
//              large T the random player): a scale of skill between the two
//   mcts:N     the search with N playouts a decision (10-5000): a ladder of patience
//
// Players never see the board's future: the copies they try moves on draw their new fruit
// from streams of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/levels/BoardModel.h"

namespace levels {

class ModelPlayer {
public:
    virtual ~ModelPlayer() = default;
    // The swap to make; `attempt` counts the board's refusals of earlier choices on this
    // board. {-1, -1}: nothing to swap.
    virtual Swap choose(const BoardModel& board, int attempt) = 0;
};

// A player by name (the list above); null for a name it does not know.
std::unique_ptr<ModelPlayer> makePlayer(const std::string& name, uint64_t seed);
bool knownPlayer(const std::string& name);

// What a resting board is worth to the searching players: 1 and a little per move left for
// a win, the share of the targets met otherwise (less for a decided loss).
double boardValue(const BoardModel& board);

// The greedy player's score of one swap, and its choice (exposed for the tests).
int greedyValue(const BoardModel& board, Swap s, int* cleared = nullptr);
Swap greedyChoice(const BoardModel& board, int attempt);

}  // namespace levels
