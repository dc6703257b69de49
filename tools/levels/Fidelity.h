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

// The share of sampled moves that must replay identically. Clean, the model and the game
// part on about 1 move in 120,000 (one move in a run of 122,130); a rule changed in one of
// them alone shows on hundreds of moves in 100,000. At one differing move in 10,000 a sample
// of 100,000 moves passes the clean pair all but always (10 or more where 0.8 are expected)
// and fails such a change.
constexpr double kFidelityMinShare = 0.9999;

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

// The fewest sampled moves a share can be judged on: as many as make the threshold allow one
// differing move (10,000 at 99.99%, 200 at 99.5%; never more than 10,000), so that a clean
// sample of a few dozen moves is not taken for a model that plays the game's moves.
int fidelityMinSamples(double minShare);

// Why a sample does not show the model playing the game's moves, in one line; empty when it
// does: enough moves compared (fidelityMinSamples), not every game run a player failure (a
// sample of failed runs is not the game's play), and at least `minShare` of them identical.
std::string fidelityShortfall(const FidelityTally& t, double minShare = kFidelityMinShare);
inline bool fidelityHolds(const FidelityTally& t, double minShare = kFidelityMinShare) {
    return fidelityShortfall(t, minShare).empty();
}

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
