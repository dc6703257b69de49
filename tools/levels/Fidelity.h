// Fidelity: a move sampled from the real game (GamePlayer's GameSample) replayed on the
// board model from the same board, with the game's own new fruit and other random choices,
// and the two boards after it compared: the cells with what their pieces carry, ice and
// ground, bomb counters, moves, score, targets, the key column and the level's decision.
// The refills themselves are compared as distributions: the model's own draws from the
// same board against the game's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levels/ClassicLevel.h"
#include "tools/levels/GamePlayer.h"

namespace levels {

struct FidelityTally {
    int32_t samples = 0, identical = 0, scriptShort = 0, accepted = 0, runs = 0, failures = 0;
    int32_t gameRefills[7] = {}, modelRefills[7] = {};
    int32_t fields[8] = {};  // differing samples by what differs first (FieldClass)
};
enum FieldClass {
    kFieldCells,
    kFieldScore,
    kFieldMoves,
    kFieldTargets,
    kFieldDecision,
    kFieldBombs,
    kFieldKey,
    kFieldAccept
};
extern const char* const kFieldNames[8];

// The differences between a dump of the game's board and the model's describe().
void compareBoards(const engine::DumpJson& game, const engine::DumpJson& model,
                   std::vector<std::string>& diffs);
int classOf(const std::string& diff);
// One line naming the sample and its first differences.
std::string describeCase(const GameSample& s, const std::vector<std::string>& diffs);
// Replays the sample on the model and returns the differences (empty: identical); the
// tally gets the refill kinds of both and whether the recorded draws ran out.
std::vector<std::string> replaySample(const GameSample& s, const ClassicLevel& level, FidelityTally& t);

}  // namespace levels
