/*
 * Sets a move recorded from the game beside the same move made by the model, and judges a whole
 * tally of such moves. replaySample builds the model from the sampled board, plays the swap on the
 * recorded draws and gathers the differences as text lines through compareBoards. classOf later
 * sorts such a line by its opening words alone, so the wording written here and the prefixes
 * tested there must change together. fidelityShortfall reads the finished tally and returns the
 * first reason to distrust it, or an empty string.
 */
#include "tools/levels/Fidelity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "tools/levels/BoardModel.h"

namespace levels {

// Only what the board keeps as state is compared: cells with what their pieces carry, ice
// and ground, bomb counters, moves, score, targets, the key column, the decision.
void compareBoards(const engine::DumpJson& game, const engine::DumpJson& model,
                   std::vector<std::string>& diffs) {
    // Differences are appended to whatever diffs already holds, in a fixed order: these board-wide
    // values, then targets, then cell by cell. That order decides which difference comes first.
    for (const char* key : {"m_nMoves", "m_nScore", "m_nKeyColumn", "m_bGameOver", "m_bLevelDone"})
        if (game.at(key) != model.at(key))
            diffs.push_back(std::string(key) + " " + game.at(key).dump() + " vs " + model.at(key).dump());
    const auto& gt = game.at("m_nTargetLeft");
    const auto& mt = model.at("m_nTargetLeft");
    for (size_t i = 0; i < 4; ++i)
        if (gt[i] != mt[i])
            diffs.push_back("m_nTargetLeft[" + std::to_string(i) + "] " + gt[i].dump() + " vs " +
                            mt[i].dump());
    // Both dumps must hold 56 entries in m_cell and in m_nBombCount, and they are compared index
    // by index.
    for (size_t c = 0; c < 56; ++c) {
        const auto& g = game.at("m_cell")[c];
        const auto& m = model.at("m_cell")[c];
        for (const char* key : {"state", "kind", "cube", "marks", "lock", "bomb", "ice", "ground"})
            if (g.at(key) != m.at(key))
                diffs.push_back("cell " + std::to_string(c) + " " + key + " " + g.at(key).dump() + " vs " +
                                m.at(key).dump());
        if (game.at("m_nBombCount")[c] != model.at("m_nBombCount")[c])
            diffs.push_back("m_nBombCount[" + std::to_string(c) + "] " + game.at("m_nBombCount")[c].dump() +
                            " vs " + model.at("m_nBombCount")[c].dump());
    }
}

// Indexed by FieldClass, so the order here must follow that enum.
const char* const kFieldNames[8] = {"cells",    "score",         "moves",      "targets",
                                    "decision", "bomb counters", "key column", "accepted"};

// Matches only the start of the line; the space in "cell " belongs to the prefix that
// compareBoards writes. Whatever matches nothing lands in kFieldAccept: the "accepted yes vs no"
// line, and also "the board before: ..." from a dump that could not be loaded.
int classOf(const std::string& diff) {
    if (diff.rfind("cell ", 0) == 0) return kFieldCells;
    if (diff.rfind("m_nScore", 0) == 0) return kFieldScore;
    if (diff.rfind("m_nMoves", 0) == 0) return kFieldMoves;
    if (diff.rfind("m_nTargetLeft", 0) == 0) return kFieldTargets;
    if (diff.rfind("m_bGameOver", 0) == 0 || diff.rfind("m_bLevelDone", 0) == 0) return kFieldDecision;
    if (diff.rfind("m_nBombCount", 0) == 0) return kFieldBombs;
    if (diff.rfind("m_nKeyColumn", 0) == 0) return kFieldKey;
    return kFieldAccept;
}

std::string describeCase(const GameSample& s, const std::vector<std::string>& diffs) {
    std::string out = "level " + std::to_string(s.level) + ", frame " + std::to_string(s.frame) + ", swap " +
                      std::to_string(s.swap.a) + "->" + std::to_string(s.swap.b) + ": ";
    // Six differences at most are spelled out. With nine, the line shows six and ends "; ... (9 in
    // all)".
    for (size_t i = 0; i < diffs.size() && i < 6; ++i) out += (i ? "; " : "") + diffs[i];
    if (diffs.size() > 6) out += "; ... (" + std::to_string(diffs.size()) + " in all)";
    return out;
}

// Replays one sampled move on the model. Returns the differences (empty: identical).
std::vector<std::string> replaySample(const GameSample& s, const ClassicLevel& level, FidelityTally& t) {
    std::vector<std::string> diffs;
    BoardModel model;
    std::string error;
    // A board that cannot be rebuilt yields this single difference and leaves the tally untouched,
    // refill counts included.
    if (!BoardModel::fromDump(s.before, level, s.frame, s.startFrame, s.reshuffleFrame, model, error)) {
        diffs.push_back("the board before: " + error);
        return diffs;
    }
    // Copied before the scripted play changes the board, so the second play below starts from the
    // same position.
    BoardModel own = model;
    model.draws().useScript(std::make_shared<DrawScript>(s.script));
    const bool accepted = model.play(s.swap);
    // Running out of recorded draws is tallied but is no difference in itself; the boards are
    // still compared.
    if (model.draws().scriptRanOut()) {
        ++t.scriptShort;
        if (std::getenv("ZM_LEVELS_FIDELITY_TRACE"))
            std::fprintf(stderr, "level %d frame %llu: the recorded draws ran out (%d)\n", s.level,
                         static_cast<unsigned long long>(s.frame), model.draws().scriptRanOutOf());
    }
    // Pushed ahead of the board comparison, so a disagreement over the swap itself is the first
    // difference.
    if (accepted != s.accepted)
        diffs.push_back(std::string("accepted ") + (s.accepted ? "yes" : "no") + " vs " +
                        (accepted ? "yes" : "no"));
    compareBoards(s.after, model.describe(), diffs);
    // The refills compared as distributions: the model's own draws from the same board.
    own.draws() = ModelDraws(static_cast<uint64_t>(s.frame) * 7919u + static_cast<uint64_t>(s.level));
    // Seeded from the frame and level, so replaying a sample gives the same refills each time. The
    // outcome of this play goes only into the refill counts, never into diffs.
    own.play(s.swap);
    for (int k = 0; k < 7; ++k) t.modelRefills[k] += own.refillCounts()[static_cast<size_t>(k)];
    // Only kinds 1 to 6 are counted, which also keeps the index inside the seven-entry array.
    for (const auto& r : s.script.refills)
        if (r.kind >= 1 && r.kind <= 6) t.gameRefills[r.kind] += 1;
    return diffs;
}

int fidelityMinSamples(double minShare) {
    // Written as a negation so that NaN is caught too. It also keeps a share of 1 from dividing by
    // zero below.
    if (!(minShare < 0.9999)) return 10000;
    // One differing move is allowed per 1 / (1 - share) moves: 0.995 gives 1 / 0.005 = 200. The
    // small subtraction stops a rounding error just above a whole number from being lifted to the
    // next one.
    return std::max(1, static_cast<int>(std::ceil(1.0 / (1.0 - minShare) - 1e-6)));
}

std::string fidelityShortfall(const FidelityTally& t, double minShare) {
    char line[256];
    const std::string runs = std::to_string(t.runs) + " game runs, " + std::to_string(t.failures) +
                             (t.failures == 1 ? " player failure" : " player failures");
    // Tested before the sample count, so a batch of nothing but failed runs is named as such even
    // when it compared plenty of moves. With no runs at all the sample count decides.
    if (t.runs > 0 && t.failures == t.runs) {
        std::snprintf(line, sizeof line,
                      "every game run was a player failure (%s): %d moves compared say nothing", runs.c_str(),
                      t.samples);
        return line;
    }
    const int least = fidelityMinSamples(minShare);
    // The minimum is at least 1, so the percentage further down never divides by zero samples.
    if (t.samples < least) {
        std::snprintf(line, sizeof line,
                      "compared %d moves (%s), too few to judge %.3f%% identical (want at least %d)",
                      t.samples, runs.c_str(), 100 * minShare, least);
        return line;
    }
    // At 0.9999, 20,000 samples need 19,998 identical: two differing moves pass, while five leave
    // 19,995 and fail.
    if (static_cast<double>(t.identical) < minShare * t.samples) {
        std::snprintf(line, sizeof line, "%.3f%% identical is under %.3f%% (%d differing moves)",
                      100.0 * t.identical / t.samples, 100 * minShare, t.samples - t.identical);
        return line;
    }
    return {};
}

}  // namespace levels
