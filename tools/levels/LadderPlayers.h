// LadderPlayers: the lab's skill ladder, players named for the strength they stand for.
//
// The search players alone do not grade the levels: the levels are fitted to the greedy
// player, so the lookahead and MCTS win nearly every run of most of them and the random
// player loses nearly every run of the late ones. A person is neither: they see good moves
// and still slip now and then. A rung here is one of the model's players that slips: with
// a fixed chance a move is any swap the board accepts in place of the one it would choose.
//
//   novice   greedy, 3 moves in 5 any swap
//   casual   greedy, 1 move in 5 any swap
//   skilled  the lookahead, 1 move in 4 any swap
//   expert   MCTS with 50 playouts a decision, 1 move in 5 any swap
//   slip:P:BASE  any model player BASE (ModelPlayers.h) slipping on P percent of its moves
//               (0-100): the general form the named rungs are made of
//
// The chances were set by measuring the shipped levels (docs/levels-lab.md says how): they
// are strengths of play on the board model, and no human data calibrates them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/levels/ModelPlayers.h"

namespace levels {

struct Rung {
    const char* name;
    const char* base;  // the model player it plays as
    int slipPercent;   // the moves it makes at random
    const char* meaning;
};
// The named rungs, weakest first.
const std::vector<Rung>& namedRungs();

// Every player the lab knows: the model's (ModelPlayers.h), the named rungs and slip:P:BASE.
// Null / false for any other name.
std::unique_ptr<ModelPlayer> makeLabPlayer(const std::string& name, uint64_t seed);
bool knownLabPlayer(const std::string& name);

}  // namespace levels
