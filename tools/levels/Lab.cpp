#include "tools/levels/Lab.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/levels/BoardModel.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/GamePlayer.h"
#include "tools/levels/Jobs.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/LabStats.h"
#include "tools/levels/ModelPlayers.h"
#include "tools/levels/Rng.h"

namespace levels {

namespace {

// ---------------------------------------------------------------------------------------
// Command-line pieces shared by the verbs.

bool parseRange(const char* text, int& a, int& b) {
    char* end = nullptr;
    const long x = std::strtol(text, &end, 10);
    if (end == text) return false;
    long y = x;
    if (*end == '-') {
        const char* rest = end + 1;
        y = std::strtol(rest, &end, 10);
        if (end == rest) return false;
    }
    if (*end != 0 || x < 1 || y < x || y > kClassicLevelCount) return false;
    a = static_cast<int>(x);
    b = static_cast<int>(y);
    return true;
}

bool parseCount(const char* text, int lo, int hi, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string item;
    while (std::getline(s, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

int bad(const char* verb, const std::string& what) {
    std::fprintf(stderr, "zindlemark-levels %s: %s\n", verb, what.c_str());
    return 2;
}

std::string assetDir() {
    return ZM_LEVELS_ASSET_DIR;
}

// A level as designed, `movesDelta` moves more or fewer.
ClassicLevel designedLevel(int n, int movesDelta = 0) {
    ClassicLevel L = buildClassicLevel(recipeFor(n));
    L.moves = std::max(1, L.moves + movesDelta);
    return L;
}

double elapsedSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// ---------------------------------------------------------------------------------------
// Fidelity: moves of the real game replayed on the model.

// Only what the board keeps as state is compared: cells with what their pieces carry, ice
// and ground, bomb counters, moves, score, targets, the key column, the decision.
void compareBoards(const engine::DumpJson& game, const engine::DumpJson& model, std::vector<std::string>& diffs) {
    for (const char* key : {"m_nMoves", "m_nScore", "m_nKeyColumn", "m_bGameOver", "m_bLevelDone"})
        if (game.at(key) != model.at(key))
            diffs.push_back(std::string(key) + " " + game.at(key).dump() + " vs " + model.at(key).dump());
    const auto& gt = game.at("m_nTargetLeft");
    const auto& mt = model.at("m_nTargetLeft");
    for (size_t i = 0; i < 4; ++i)
        if (gt[i] != mt[i])
            diffs.push_back("m_nTargetLeft[" + std::to_string(i) + "] " + gt[i].dump() + " vs " + mt[i].dump());
    for (size_t c = 0; c < 56; ++c) {
        const auto& g = game.at("m_cell")[c];
        const auto& m = model.at("m_cell")[c];
        for (const char* key : {"state", "kind", "cube", "marks", "lock", "bomb", "ice", "ground"})
            if (g.at(key) != m.at(key))
                diffs.push_back("cell " + std::to_string(c) + " " + key + " " + g.at(key).dump() + " vs " +
                                m.at(key).dump());
        if (game.at("m_nBombCount")[c] != model.at("m_nBombCount")[c])
            diffs.push_back("m_nBombCount[" + std::to_string(c) + "] " + game.at("m_nBombCount")[c].dump() + " vs " +
                            model.at("m_nBombCount")[c].dump());
    }
}

struct FidelityTally {
    int32_t samples = 0, identical = 0, scriptShort = 0, accepted = 0, runs = 0, failures = 0;
    int32_t gameRefills[7] = {}, modelRefills[7] = {};
    int32_t fields[8] = {};  // differing samples by what differs first
};
enum FieldClass { kCells, kScore, kMoves, kTargets, kDecision, kBombs, kKey, kAccept };
const char* const kFieldNames[8] = {"cells", "score", "moves", "targets", "decision", "bomb counters", "key column",
                                    "accepted"};

int classOf(const std::string& diff) {
    if (diff.rfind("cell ", 0) == 0) return kCells;
    if (diff.rfind("m_nScore", 0) == 0) return kScore;
    if (diff.rfind("m_nMoves", 0) == 0) return kMoves;
    if (diff.rfind("m_nTargetLeft", 0) == 0) return kTargets;
    if (diff.rfind("m_bGameOver", 0) == 0 || diff.rfind("m_bLevelDone", 0) == 0) return kDecision;
    if (diff.rfind("m_nBombCount", 0) == 0) return kBombs;
    if (diff.rfind("m_nKeyColumn", 0) == 0) return kKey;
    return kAccept;
}

std::string describeCase(const GameSample& s, const std::vector<std::string>& diffs) {
    std::string out = "level " + std::to_string(s.level) + ", frame " + std::to_string(s.frame) + ", swap " +
                      std::to_string(s.swap.a) + "->" + std::to_string(s.swap.b) + ": ";
    for (size_t i = 0; i < diffs.size() && i < 6; ++i) out += (i ? "; " : "") + diffs[i];
    if (diffs.size() > 6) out += "; ... (" + std::to_string(diffs.size()) + " in all)";
    return out;
}

// Replays one sampled move on the model. Returns the differences (empty: identical).
std::vector<std::string> replaySample(const GameSample& s, const ClassicLevel& level, FidelityTally& t) {
    std::vector<std::string> diffs;
    BoardModel model;
    std::string error;
    if (!BoardModel::fromDump(s.before, level, s.frame, s.startFrame, s.reshuffleFrame, model, error)) {
        diffs.push_back("the board before: " + error);
        return diffs;
    }
    BoardModel own = model;
    model.draws().useScript(std::make_shared<DrawScript>(s.script));
    const bool accepted = model.play(s.swap);
    if (model.draws().scriptRanOut()) ++t.scriptShort;
    if (accepted != s.accepted)
        diffs.push_back(std::string("accepted ") + (s.accepted ? "yes" : "no") + " vs " + (accepted ? "yes" : "no"));
    compareBoards(s.after, model.describe(), diffs);
    // The refills compared as distributions: the model's own draws from the same board.
    own.draws() = ModelDraws(static_cast<uint64_t>(s.frame) * 7919u + static_cast<uint64_t>(s.level));
    own.play(s.swap);
    for (int k = 0; k < 7; ++k) t.modelRefills[k] += own.refillCounts()[static_cast<size_t>(k)];
    for (const auto& r : s.script.refills)
        if (r.kind >= 1 && r.kind <= 6) t.gameRefills[r.kind] += 1;
    return diffs;
}

int fidelityRun(int argc, char** argv, const std::string& dataDir) {
    int first = 1, last = kClassicLevelCount, samples = 100000, jobs = processorCount(), show = 10;
    double minShare = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--levels" && v) {
            if (!parseRange(v, first, last)) return bad("fidelity", std::string("bad --levels '") + v + "' (want A-B in 1-260)");
            ++i;
        } else if (a == "--samples" && v) {
            if (!parseCount(v, 1, 10000000, samples)) return bad("fidelity", std::string("bad --samples '") + v + "'");
            ++i;
        } else if (a == "--jobs" && v) {
            if (!parseJobs(v, jobs)) return bad("fidelity", std::string("bad --jobs '") + v + "' (want 1-4096)");
            ++i;
        } else if (a == "--show" && v) {
            if (!parseCount(v, 0, 1000, show)) return bad("fidelity", std::string("bad --show '") + v + "'");
            ++i;
        } else if (a == "--min-share" && v) {
            minShare = std::atof(v);
            ++i;
        } else {
            return bad("fidelity", "unknown argument '" + a + "'");
        }
    }
    const int levels = last - first + 1;
    // About 15 swaps a run; every level gets the same number of runs.
    const int runsPerLevel = std::max(1, (samples + levels * 15 - 1) / (levels * 15));
    const int tasks = levels * runsPerLevel;
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    JobsOptions opt;
    opt.jobs = jobs;
    opt.label = "game runs";
    auto results = runJobs(
        tasks,
        [&](int task) {
            const int n = first + task % levels, run = task / levels;
            const ClassicLevel level = designedLevel(n);
            GamePlayer game(dataDir, assetDir());
            // Greedy, with a swap of chance now and then, so the boards sampled are many.
            Rng pick(runSeed(n, "fidelity", 0, run));
            std::vector<GameSample> got;
            GameOptions o;
            const GameRun r = game.play(
                level, runSeed(n, "fidelity-game", 0, run),
                [&](const BoardModel& b, int attempt) {
                    const auto swaps = b.acceptedSwaps();
                    if (!swaps.empty() && attempt == 0 && pick.below(5) == 0)
                        return swaps[static_cast<size_t>(pick.below(static_cast<int>(swaps.size())))];
                    return greedyChoice(b, attempt);
                },
                o, &got);
            FidelityTally t;
            t.runs = 1;
            t.failures = r.failure != PlayFailure::None ? 1 : 0;
            std::string text;
            int shown = 0;
            for (const GameSample& s : got) {
                ++t.samples;
                t.accepted += s.accepted ? 1 : 0;
                const auto diffs = replaySample(s, level, t);
                if (diffs.empty()) {
                    ++t.identical;
                    continue;
                }
                t.fields[classOf(diffs[0])] += 1;
                if (shown++ < 3) text += describeCase(s, diffs) + "\n";
            }
            return packRecord(t) + text;
        },
        opt, error);
    if (!error.empty()) return std::fprintf(stderr, "zindlemark-levels fidelity: %s\n", error.c_str()), 1;
    FidelityTally all;
    std::vector<std::string> cases;
    for (const std::string& r : results) {
        FidelityTally t;
        if (r.size() < sizeof t || !unpackRecord(r.substr(0, sizeof t), t))
            return std::fprintf(stderr, "zindlemark-levels fidelity: a worker's answer is damaged\n"), 1;
        all.samples += t.samples;
        all.identical += t.identical;
        all.scriptShort += t.scriptShort;
        all.accepted += t.accepted;
        all.runs += t.runs;
        all.failures += t.failures;
        for (int k = 0; k < 7; ++k) {
            all.gameRefills[k] += t.gameRefills[k];
            all.modelRefills[k] += t.modelRefills[k];
        }
        for (int k = 0; k < 8; ++k) all.fields[k] += t.fields[k];
        std::stringstream lines(r.substr(sizeof t));
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty()) cases.push_back(line);
    }
    const double share = all.samples ? static_cast<double>(all.identical) / all.samples : 0.0;
    std::printf("fidelity: %d of %d sampled moves identical (%.2f%%), levels %d-%d, %d game runs (%d player failures), "
                "%.0f s\n",
                all.identical, all.samples, 100.0 * share, first, last, all.runs, all.failures, elapsedSince(start));
    std::printf("differing moves by what differs first:");
    for (int k = 0; k < 8; ++k)
        if (all.fields[k]) std::printf(" %s %d,", kFieldNames[k], all.fields[k]);
    std::printf("\nreplays whose recorded draws ran out: %d\n", all.scriptShort);
    double gTotal = 0, mTotal = 0, tv = 0;
    for (int k = 1; k <= 6; ++k) gTotal += all.gameRefills[k], mTotal += all.modelRefills[k];
    std::printf("refill kinds (game / model's own draws):");
    for (int k = 1; k <= 6; ++k) {
        const double g = gTotal > 0 ? all.gameRefills[k] / gTotal : 0, m = mTotal > 0 ? all.modelRefills[k] / mTotal : 0;
        tv += std::fabs(g - m) / 2;
        std::printf(" %d: %.3f/%.3f", k, g, m);
    }
    std::printf("; total variation %.4f over %.0f and %.0f refills\n", tv, gTotal, mTotal);
    for (int i = 0; i < show && i < static_cast<int>(cases.size()); ++i) std::printf("  %s\n", cases[static_cast<size_t>(i)].c_str());
    if (minShare > 0 && share < minShare) {
        std::fprintf(stderr, "zindlemark-levels fidelity: %.2f%% identical is under %.2f%%\n", 100 * share, 100 * minShare);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// The lab: levels on the model (and in the game) by player.

struct LevelResult {
    std::vector<RunRecord> runs;
};

int labRun(int argc, char** argv, const std::string& dataDir) {
    int first = 1, last = kClassicLevelCount, runs = 200, jobs = processorCount();
    std::string players = "greedy";
    bool game = false;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--levels" && v) {
            if (!parseRange(v, first, last)) return bad("lab", std::string("bad --levels '") + v + "'");
            ++i;
        } else if (a == "--runs" && v) {
            if (!parseCount(v, 1, 1000000, runs)) return bad("lab", std::string("bad --runs '") + v + "'");
            ++i;
        } else if (a == "--jobs" && v) {
            if (!parseJobs(v, jobs)) return bad("lab", std::string("bad --jobs '") + v + "'");
            ++i;
        } else if (a == "--players" && v) {
            players = v;
            ++i;
        } else if (a == "--game") {
            game = true;
        } else {
            return bad("lab", "unknown argument '" + a + "'");
        }
    }
    const auto names = splitList(players);
    for (const auto& n : names)
        if (!knownPlayer(n)) return bad("lab", "unknown player '" + n + "'");
    const int levels = last - first + 1;
    const int per = runs * static_cast<int>(names.size());
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    JobsOptions opt;
    opt.jobs = jobs;
    auto results = runJobs(
        levels * per,
        [&](int task) {
            const int n = first + task / per;
            const int p = (task % per) / runs, r = task % runs;
            const ClassicLevel level = designedLevel(n);
            const std::string& name = names[static_cast<size_t>(p)];
            if (game) {
                GamePlayer g(dataDir, assetDir());
                GameOptions o;
                o.trace = std::getenv("ZM_LEVELS_PLAY_TRACE") != nullptr;
                return packRecord(playGame(g, level, name, runSeed(n, name, 0, r), o));
            }
            return packRecord(playModel(level, name, runSeed(n, name, 0, r)));
        },
        opt, error);
    if (!error.empty()) return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
    const double seconds = elapsedSince(start);
    long long moves = 0, failures = 0;
    for (int n = first; n <= last; ++n) {
        std::printf("level %d:", n);
        for (size_t p = 0; p < names.size(); ++p) {
            int wins = 0, fails = 0;
            double movesLeft = 0;
            for (int r = 0; r < runs; ++r) {
                RunRecord rec;
                unpackRecord(results[static_cast<size_t>((n - first) * per + static_cast<int>(p) * runs + r)], rec);
                wins += rec.won;
                fails += rec.failure != 0;
                if (rec.failure != 0 && failures + fails <= 3)
                    std::fprintf(stderr, "level %d run %d: %s\n", n, r, failureName(static_cast<PlayFailure>(rec.failure)));
                movesLeft += rec.won ? rec.movesLeft : 0;
                moves += rec.movesMade;
            }
            failures += fails;
            const Interval ci = wilson(wins, runs);
            std::printf("  %s %d/%d (%.0f%%, %.0f-%.0f) failures %d", names[p].c_str(), wins, runs, 100.0 * wins / runs,
                        100 * ci.low, 100 * ci.high, fails);
        }
        std::printf("\n");
    }
    std::printf("%d runs, %lld swaps in %.1f s on %d jobs: %.0f runs/s, %.0f swaps/s; player failures %lld\n",
                levels * per, moves, seconds, jobs, levels * per / seconds, moves / seconds, failures);
    return 0;
}

}  // namespace

int labCommand(int argc, char** argv, const std::string& dataDir) {
    return labRun(argc, argv, dataDir);
}
int fidelityCommand(int argc, char** argv, const std::string& dataDir) {
    return fidelityRun(argc, argv, dataDir);
}
int selfcheckCommand(int, char**, const std::string&) {
    return 0;
}
int gateCommand(int, char**, const std::string&) {
    return 0;
}

}  // namespace levels
