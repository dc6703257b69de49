#include "tools/levels/Lab.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "engine/base/NumberText.h"
#include "engine/io/OutputFile.h"
#include "tools/levels/BoardModel.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/ClassicTuning.h"
#include "tools/levels/Fidelity.h"
#include "tools/levels/Flags.h"
#include "tools/levels/GamePlayer.h"
#include "tools/levels/HandMadeLevels.h"
#include "tools/levels/Jobs.h"
#include "tools/levels/LabFixtures.h"
#include "tools/levels/LabReport.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/LabShard.h"
#include "tools/levels/LabStats.h"
#include "tools/levels/LadderPlayers.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/ModelPlayers.h"
#include "tools/levels/Rng.h"
#include "tools/levels/SlicePlay.h"

namespace levels {

namespace {

// ---------------------------------------------------------------------------------------
// Command-line pieces shared by the verbs.

std::vector<std::string> splitList(const std::string& text) {
    // Empty items are dropped: "a,,b," gives a and b.
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string item;
    while (std::getline(s, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

// Returns 2 for a command line that cannot be used, while a run that fails or misses its mark
// returns 1.
int bad(const char* verb, const std::string& what) {
    std::fprintf(stderr, "zindlemark-levels %s: %s\n", verb, what.c_str());
    return 2;
}

std::string assetDir() {
    // The folder is fixed when the program is built, through a macro.
    return ZM_LEVELS_ASSET_DIR;
}

// Level n (1-based) of the file measured, `movesDelta` moves more or fewer.
ClassicLevel fileLevel(const std::vector<ClassicLevel>& file, int n, int movesDelta = 0) {
    ClassicLevel L = file[static_cast<size_t>(n - 1)];
    L.moves = std::max(1, L.moves + movesDelta);
    return L;
}

// The shipped classic file unless the command line names another; relative paths are made
// absolute, since the real game looks a level file up among its asset folders.
std::string classicPath(const std::string& dataDir, const std::string& given) {
    const std::string path = given.empty() ? dataDir + "/" + kClassicFileName : given;
    std::error_code ec;
    const std::string whole = std::filesystem::absolute(path, ec).string();
    return ec ? path : whole;
}

double elapsedSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Where a lab's tasks run: all of them here; or, as shard K of N, only its share (the others'
// results left empty, nothing made of them, and what it did kept for its part file); or
// none, their results coming from merged parts.
struct LabWork {
    int jobs = 1;
    int shard = 0, shards = 0;
    const std::map<std::string, std::vector<std::string>>* merged = nullptr;
    LabPart part;

    bool sharding() const { return shards > 0; }
    std::vector<std::string> run(const std::string& phase, int count,
                                 const std::function<std::string(int)>& work, JobsOptions opt,
                                 std::string& error) {
        opt.jobs = jobs;
        if (merged) {
            auto it = merged->find(phase);
            if (it == merged->end() || static_cast<int>(it->second.size()) != count) {
                error = "the parts hold no phase '" + phase + "' of " + std::to_string(count) + " tasks";
                return {};
            }
            return it->second;
        }
        if (!sharding()) return runJobs(count, work, opt, error);
        std::vector<int> mine;
        for (int t = 0; t < count; ++t)
            if (inShard(t, shard, shards)) mine.push_back(t);
        auto got = runJobs(
            static_cast<int>(mine.size()), [&](int i) { return work(mine[static_cast<size_t>(i)]); }, opt,
            error);
        std::vector<std::string> out(static_cast<size_t>(count));
        LabPart::Phase& p = part.phases[phase];
        p.count = count;
        for (size_t i = 0; i < mine.size() && error.empty(); ++i) {
            out[static_cast<size_t>(mine[i])] = got[i];
            p.results[mine[i]] = got[i];
        }
        return out;
    }
};

// ---------------------------------------------------------------------------------------
// Fidelity: moves of the real game replayed on the model.

// Moves of the real game on the listed levels (about `samples` of them), each replayed on
// the model. The player is greedy with a swap of chance now and then, so the boards sampled
// are many.
bool sampleFidelity(const std::vector<ClassicLevel>& file, const std::string& levelFile,
                    const std::vector<int>& levelList, int samples, LabWork& work, const std::string& dataDir,
                    FidelityTally& all, std::vector<std::string>& cases, std::string& error) {
    const int levels = static_cast<int>(levelList.size());
    // About 15 swaps a run; every level gets the same number of runs.
    const int runsPerLevel = std::max(1, (samples + levels * 15 - 1) / (levels * 15));
    const int tasks = levels * runsPerLevel;
    JobsOptions opt;
    opt.label = "game runs";
    auto results = work.run(
        "fidelity", tasks,
        [&](int task) {
            const int n = levelList[static_cast<size_t>(task % levels)], run = task / levels;
            const ClassicLevel level = fileLevel(file, n);
            GamePlayer game(dataDir, assetDir());
            // Greedy, with a swap of chance now and then, so the boards sampled are many.
            Rng pick(runSeed(n, "fidelity", 0, run));
            std::vector<GameSample> got;
            GameOptions o;
            o.levelFile = levelFile;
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
    if (!error.empty() || work.sharding()) return error.empty();
    for (const std::string& r : results) {
        FidelityTally t;
        if (r.size() < sizeof t || !unpackRecord(r.substr(0, sizeof t), t)) {
            error = "a worker's answer is damaged";
            return false;
        }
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
    return true;
}

// What a fidelity run is asked for, read from its flags.
struct FidelityOptions {
    int samples = 100000, jobs = processorCount(), show = 10;
    std::vector<int> levelList;
    double minShare = kFidelityMinShare;
    std::string classic;
};

std::vector<Flag> fidelityFlags(FidelityOptions& o) {
    return {
        textFlag("--classic", "FILE", o.classic, "the classic level file (default the shipped one)"),
        levelListFlag("--levels", o.levelList, "the levels to sample (default all)"),
        countFlag("--samples", 1, 10000000, o.samples, "real-game moves to replay on the model"),
        jobsFlag(o.jobs),
        countFlag("--show", 0, 1000, o.show, "differing moves to print"),
        {"--min-share", "S", "the share of identical moves that passes", "0-1",
         [&o](const char* v) {
             return engine::parseDecimalReal(v, 1.0, o.minShare) == engine::NumberStatus::Ok &&
                    o.minShare >= 0;
         }},
    };
}

int fidelityRunWith(const FidelityOptions& o, const std::string& dataDir);

int fidelityRun(int argc, char** argv, const std::string& dataDir) {
    FidelityOptions o;
    for (int n = 1; n <= kClassicLevelCount; ++n) o.levelList.push_back(n);
    const int exit = readFlags("fidelity", argc, argv, fidelityFlags(o));
    return exit >= 0 ? exit : fidelityRunWith(o, dataDir);
}

int fidelityRunWith(const FidelityOptions& o, const std::string& dataDir) {
    const std::string path = classicPath(dataDir, o.classic);
    std::vector<ClassicLevel> file;
    if (!loadMeasuredClassic("fidelity", path, o.levelList, file)) return 1;
    const auto start = std::chrono::steady_clock::now();
    FidelityTally all;
    std::vector<std::string> cases;
    std::string error;
    LabWork work;
    work.jobs = o.jobs;
    if (!sampleFidelity(file, path, o.levelList, o.samples, work, dataDir, all, cases, error))
        return std::fprintf(stderr, "zindlemark-levels fidelity: %s\n", error.c_str()), 1;
    const int levels = static_cast<int>(o.levelList.size());
    const double share = all.samples ? static_cast<double>(all.identical) / all.samples : 0.0;
    std::printf(
        "fidelity: %d of %d sampled moves identical (%.2f%%), %d levels, %d game runs (%d player failures), "
        "%.0f s\n",
        all.identical, all.samples, 100.0 * share, levels, all.runs, all.failures, elapsedSince(start));
    std::printf("differing moves by what differs first:");
    for (int k = 0; k < 8; ++k)
        if (all.fields[k]) std::printf(" %s %d,", kFieldNames[k], all.fields[k]);
    std::printf("\nreplays whose recorded draws ran out: %d\n", all.scriptShort);
    double gTotal = 0, mTotal = 0, tv = 0;
    for (int k = 1; k <= 6; ++k) gTotal += all.gameRefills[k], mTotal += all.modelRefills[k];
    std::printf("refill kinds (game / model's own draws):");
    for (int k = 1; k <= 6; ++k) {
        const double g = gTotal > 0 ? all.gameRefills[k] / gTotal : 0,
                     m = mTotal > 0 ? all.modelRefills[k] / mTotal : 0;
        tv += std::fabs(g - m) / 2;
        std::printf(" %d: %.3f/%.3f", k, g, m);
    }
    std::printf("; total variation %.4f over %.0f and %.0f refills\n", tv, gTotal, mTotal);
    for (int i = 0; i < o.show && i < static_cast<int>(cases.size()); ++i)
        std::printf("  %s\n", cases[static_cast<size_t>(i)].c_str());
    const std::string shortfall = fidelityShortfall(all, o.minShare);
    if (!shortfall.empty())
        return std::fprintf(stderr, "zindlemark-levels fidelity: %s\n", shortfall.c_str()), 1;
    return 0;
}

// ---------------------------------------------------------------------------------------
// The lab: levels on the model (and in the game) by player.

// One way of playing a level: a player, moves more or fewer, targets scaled, or the real game.
struct Variant {
    std::string player;
    int movesDelta = 0;
    int targetPercent = 100;
    bool game = false;
    int runs = 0;
    int batch = 1;         // runs per task
    std::string seedName;  // what names its seeds, when not its player
};

// Runs from..from+count-1 of a variant; `level` seeds them, `item` says which level they play.
struct Task {
    // Usually level and item are the same number. For the fixtures both are the fixture's index,
    // while the refit keeps the real level for the seed and lets item point into its list of
    // settings to try. In the gate a variant of -1 marks a run of the real game.
    int level = 0, variant = 0, from = 0, count = 0, item = 0;
};

// The level a variant plays: the file's, with its moves and targets changed; the board and
// everything else stay. Its runs have seeds of their own (playTasks), so what the monotone
// check compares are independent samples. Scaled targets keep at least one of each, and a
// score target stays a score (over 100).
ClassicLevel variantLevel(const std::vector<ClassicLevel>& file, const Task& t, const Variant& v) {
    ClassicLevel L = fileLevel(file, t.item, v.movesDelta);
    if (v.targetPercent != 100) {
        auto scaled = [&](int count, int least) {
            return std::max(least, static_cast<int>(std::lround(count * v.targetPercent / 100.0)));
        };
        if (L.scoreTarget())
            L.targets[0] = scaled(L.targets[0], kFirstScoreTarget);
        else
            for (size_t i = 1; i < L.targets.size(); i += 2) L.targets[i] = scaled(L.targets[i], 1);
    }
    return L;
}

int batchFor(const std::string& player, bool game) {
    if (game) return 2;
    // The searches (the expert rung is one) take long a run, the lookahead and its kin less.
    if (player.find("mcts") != std::string::npos || player == "expert") return 2;
    if (player.find("lookahead") != std::string::npos || player.find("noisy") != std::string::npos ||
        player == "skilled")
        return 8;
    return 50;
}

// Plays every task's runs over the workers; returns the records by task.
bool playTasks(const std::vector<Task>& tasks, const std::vector<Variant>& variants,
               const std::function<ClassicLevel(const Task&, const Variant&)>& levelOf,
               const std::string& dataDir, const std::string& levelFile, LabWork& work,
               const std::string& phase, std::vector<std::vector<RunRecord>>& out, std::string& error) {
    JobsOptions opt;
    opt.label = "batches of runs";
    auto results = work.run(
        phase, static_cast<int>(tasks.size()),
        [&](int i) {
            const Task& t = tasks[static_cast<size_t>(i)];
            const Variant& v = variants[static_cast<size_t>(t.variant)];
            const ClassicLevel level = levelOf(t, v);
            std::string bytes;
            std::unique_ptr<GamePlayer> game;
            if (v.game) game = std::make_unique<GamePlayer>(dataDir, assetDir());
            GameOptions o;
            o.levelFile = levelFile;
            const std::string& name = v.game               ? std::string("game")
                                      : v.seedName.empty() ? v.player
                                                           : v.seedName;
            for (int r = t.from; r < t.from + t.count; ++r) {
                const uint64_t seed = runSeed(t.level, name, v.movesDelta, r);
                bytes += packRecord(v.game ? playGame(*game, level, v.player, seed, o)
                                           : playModel(level, v.player, seed));
            }
            return bytes;
        },
        opt, error);
    if (!error.empty() || work.sharding()) return error.empty();
    out.assign(tasks.size(), {});
    for (size_t i = 0; i < tasks.size(); ++i) {
        const std::string& b = results[i];
        if (b.size() != sizeof(RunRecord) * static_cast<size_t>(tasks[i].count)) {
            error = "a worker's answer is damaged";
            return false;
        }
        for (int r = 0; r < tasks[i].count; ++r) {
            RunRecord rec;
            unpackRecord(b.substr(static_cast<size_t>(r) * sizeof rec, sizeof rec), rec);
            out[i].push_back(rec);
        }
    }
    return true;
}

// Cuts each variant's runs into batches with the remainder in the last one: 120 runs at 50 a batch
// start at 0, 50 and 100, with 50, 50 and 20 runs. A variant with no runs adds no task.
std::vector<Task> tasksFor(const std::vector<int>& levels, const std::vector<Variant>& variants) {
    std::vector<Task> tasks;
    for (int n : levels)
        for (size_t v = 0; v < variants.size(); ++v)
            for (int from = 0; from < variants[v].runs; from += variants[v].batch)
                tasks.push_back(
                    {n, static_cast<int>(v), from, std::min(variants[v].batch, variants[v].runs - from), n});
    return tasks;
}

// "greedy=1000,mcts=200": players and their runs (a bare name takes `runs`).
bool parsePlayers(const std::string& text, int runs, std::vector<std::pair<std::string, int>>& out,
                  std::string& why) {
    out.clear();
    for (const std::string& item : splitList(text)) {
        std::string name = item;
        int n = runs;
        const size_t eq = item.find('=');
        if (eq != std::string::npos) {
            name = item.substr(0, eq);
            if (!parseCount(item.c_str() + eq + 1, 1, 1000000, n)) {
                why = "bad run count in '" + item + "'";
                return false;
            }
        }
        if (!knownLabPlayer(name)) {
            why = "unknown player '" + name + "'";
            return false;
        }
        out.emplace_back(name, n);
    }
    if (out.empty()) why = "no players";
    return !out.empty();
}

std::vector<CheckLine> runFixtures(LabWork& work, const std::string& dataDir, std::string& error) {
    const auto fixtures = labFixtures();
    std::vector<Variant> variants;
    std::vector<Task> tasks;
    for (size_t f = 0; f < fixtures.size(); ++f)
        for (const auto& e : fixtures[f].expect) {
            Variant v;
            v.player = e.player;
            v.runs = e.player == "mcts" ? 100 : 400;
            v.batch = batchFor(e.player, false);
            variants.push_back(v);
            for (int from = 0; from < v.runs; from += v.batch)
                tasks.push_back({static_cast<int>(f), static_cast<int>(variants.size()) - 1, from,
                                 std::min(v.batch, v.runs - from), static_cast<int>(f)});
        }
    std::vector<std::vector<RunRecord>> got;
    if (!playTasks(
            tasks, variants,
            [&](const Task& t, const Variant&) { return fixtures[static_cast<size_t>(t.item)].level; },
            dataDir, "", work, "fixtures", got, error) ||
        work.sharding())
        return {};
    std::vector<CheckLine> out;
    size_t v = 0;
    for (size_t f = 0; f < fixtures.size(); ++f) {
        std::string figure;
        bool pass = true;
        for (const auto& e : fixtures[f].expect) {
            Tally t;
            for (size_t i = 0; i < tasks.size(); ++i)
                if (tasks[i].variant == static_cast<int>(v))
                    for (const auto& r : got[i]) t.add(r);
            const bool ok = t.failures == 0 && t.rate() >= e.low - 1e-9 && t.rate() <= e.high + 1e-9;
            pass = pass && ok;
            char line[96];
            std::snprintf(line, sizeof line, "%s%s %d/%d", figure.empty() ? "" : ", ", e.player.c_str(),
                          t.wins, t.runs);
            figure += line;
            ++v;
        }
        const auto& fx = fixtures[f];
        std::string want;
        for (const auto& e : fx.expect) {
            char w[64];
            if (e.low == e.high)
                std::snprintf(w, sizeof w, "%s%s %.0f%%", want.empty() ? "" : ", ", e.player.c_str(),
                              100 * e.low);
            else if (e.low <= 0)
                std::snprintf(w, sizeof w, "%s%s at most %.0f%%", want.empty() ? "" : ", ", e.player.c_str(),
                              100 * e.high);
            else
                std::snprintf(w, sizeof w, "%s%s at least %.0f%%", want.empty() ? "" : ", ", e.player.c_str(),
                              100 * e.low);
            want += w;
        }
        out.push_back({"fixture '" + fx.name + "': " + want, figure, pass});
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// The refit: each level's targets scaled until the greedy player's win rate on the model
// meets the intended curve, by bisection on the targets' percent.

// The level as designed with its targets at `percent` and its moves changed by `delta`.
ClassicLevel tunedLevel(int n, int percent, int delta) {
    // Sets percent and moves outright, where variantLevel changes what is there. The search
    // therefore does not depend on the tuning already stored for the level.
    Recipe r = recipeFor(n);
    r.tuning.countPercent = percent;
    r.tuning.movesDelta = delta;
    return buildClassicLevel(r);
}

// The highest percent that still changes the targets: ice and ground ask at most for all the
// board has, so past 100 only fruit, keys and scores grow.
int topPercent(int n) {
    const Recipe r = recipeFor(n);
    // One fruit, key or score target is enough to lift the cap, even when the level has ice or
    // ground too.
    const bool capped = (r.iceTarget || r.ground > 0) && r.fruitTargets == 0 && r.keyTarget == 0 && !r.score;
    return capped ? 100 : 400;
}

// Writes the table as C++ source with one row per level, and replaces the whole file, so t must
// hold all 260 rows. Failure is reported through error alone, which refitRun tests right after the
// call.
void writeTuning(const std::string& path, const std::vector<LevelTuning>& t, std::string& error) {
    std::ostringstream f;
    f << "// Written by `zindlemark-levels lab --refit`: see ClassicTuning.h.\n#include "
         "\"tools/levels/ClassicTuning.h\"\n\n"
         "namespace levels {\n\n// clang-format off\nconst LevelTuning kClassicTuning[260] = {\n";
    for (size_t i = 0; i < t.size(); ++i)
        f << "    {" << t[i].countPercent << ", " << t[i].movesDelta << ", " << t[i].measuredScore
          << "},  // level " << i + 1 << "\n";
    f << "};\n// clang-format on\n\n}  // namespace levels\n";
    engine::writeWholeFile(path, f.str(), error);
}

int refitRun(const std::vector<int>& levels, int runs, int jobs, const std::string& path,
             const std::string& dataDir) {
    struct Search {
        int level, lo, hi, delta = 0;
        double gap = 1, rate = 0;  // the win rate at (lo, delta) and its distance from the centre
    };
    std::vector<Search> search;
    for (int n : levels) search.push_back({n, 20, topPercent(n)});
    const int batch = 50;
    LabWork refitWork;
    refitWork.jobs = jobs;
    auto probe = [&](const std::vector<std::pair<int, std::pair<int, int>>>& asks, int probeRuns,
                     std::vector<Tally>& out, std::string& error) {
        // asks: (level, (percent, delta)); one tally each. The runs have seeds of their own: the
        // table reports on seeds the refit never saw.
        Variant greedy;
        greedy.player = "greedy";
        greedy.seedName = kRefitSeedName;
        std::vector<Task> tasks;
        for (size_t i = 0; i < asks.size(); ++i)
            for (int from = 0; from < probeRuns; from += batch)
                tasks.push_back(
                    {asks[i].first, 0, from, std::min(batch, probeRuns - from), static_cast<int>(i)});
        std::vector<std::vector<RunRecord>> got;
        if (!playTasks(
                tasks, {greedy},
                [&](const Task& t, const Variant&) {
                    const auto& a = asks[static_cast<size_t>(t.item)];
                    return tunedLevel(a.first, a.second.first, a.second.second);
                },
                dataDir, "", refitWork, "refit", got, error))
            return false;
        out.assign(asks.size(), Tally{});
        for (size_t k = 0; k < tasks.size(); ++k)
            for (const RunRecord& rec : got[k]) out[static_cast<size_t>(tasks[k].item)].add(rec);
        return true;
    };
    std::string error;
    // Bisection: the highest percent whose win rate is still at the curve's centre.
    for (int round = 0; round < 9; ++round) {
        std::vector<std::pair<int, std::pair<int, int>>> asks;
        std::vector<size_t> which;
        for (size_t i = 0; i < search.size(); ++i) {
            Search& s = search[i];
            if (s.lo >= s.hi) continue;
            asks.push_back({s.level, {(s.lo + s.hi + 1) / 2, 0}});
            which.push_back(i);
        }
        if (asks.empty()) break;
        std::vector<Tally> got;
        if (!probe(asks, runs, got, error))
            return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
        for (size_t k = 0; k < asks.size(); ++k) {
            Search& s = search[which[k]];
            const int mid = asks[k].second.first;
            if (got[k].rate() >= intendedBand(s.level).centre)
                s.lo = mid;
            else
                s.hi = mid - 1;
        }
        std::fprintf(stderr, "refit round %d: %zu levels searched\n", round + 1, asks.size());
    }
    // Targets come in whole fruit, keys and patches: a level whose win rate jumps past its band
    // between two percents, or that its targets cannot make hard or easy enough, is brought in
    // with its moves, one at a time (up to 15 either way, never under 5 moves): first at the
    // percent found, then, for a level still too easy, one percent harder with moves added.
    struct Tune {
        size_t index;
        int percent, step, delta;
        double gap;  // distance of its best win rate from the centre
    };
    auto tuneMoves = [&](std::vector<Tune> tunes, const char* what) -> bool {
        for (int round = 1; round <= 15 && !tunes.empty(); ++round) {
            std::vector<std::pair<int, std::pair<int, int>>> more;
            std::vector<size_t> live;
            for (size_t t = 0; t < tunes.size(); ++t) {
                const int n = search[tunes[t].index].level;
                const int delta = tunes[t].step * round;
                if (tunedLevel(n, tunes[t].percent, 0).moves + delta < 5) continue;
                more.push_back({n, {tunes[t].percent, delta}});
                live.push_back(t);
            }
            if (more.empty()) break;
            std::vector<Tally> one;
            if (!probe(more, runs, one, error)) return false;
            std::vector<Tune> next;
            for (size_t k = 0; k < more.size(); ++k) {
                Tune tune = tunes[live[k]];
                Search& s = search[tune.index];
                const Band b = intendedBand(s.level);
                const double w = one[k].rate();
                if (std::fabs(w - b.centre) < tune.gap) {
                    tune.gap = std::fabs(w - b.centre);
                    s.lo = tune.percent;
                    s.delta = more[k].second.second;
                    s.gap = tune.gap;
                }
                const bool crossed = tune.step < 0 ? w <= b.centre : w >= b.centre;
                if (!crossed && !(w >= b.low && w <= b.high)) next.push_back(tune);
            }
            tunes = std::move(next);
            std::fprintf(stderr, "refit %s, round %d: %zu levels still out of their band\n", what, round,
                         tunes.size());
        }
        return true;
    };
    {
        std::vector<std::pair<int, std::pair<int, int>>> asks;
        for (const Search& s : search) asks.push_back({s.level, {s.lo, 0}});
        std::vector<Tally> got;
        if (!probe(asks, runs, got, error))
            return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
        std::vector<Tune> tunes;
        for (size_t k = 0; k < search.size(); ++k) {
            const Band b = intendedBand(search[k].level);
            const double w = got[k].rate();
            search[k].gap = std::fabs(w - b.centre);
            search[k].rate = w;
            if (w < b.low || w > b.high)
                tunes.push_back({k, search[k].lo, w > b.high ? -1 : 1, 0, search[k].gap});
        }
        if (!tuneMoves(tunes, "moves"))
            return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
        std::vector<Tune> harder;
        for (size_t k = 0; k < search.size(); ++k) {
            const Search& s = search[k];
            const Band b = intendedBand(s.level);
            if (s.gap > b.high - b.centre && s.rate > b.centre && s.lo < topPercent(s.level))
                harder.push_back({k, s.lo + 1, 1, 0, s.gap});
        }
        if (!tuneMoves(harder, "harder targets with more moves"))
            return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
    }
    // The final measure sets the stars: the average score of the greedy player's wins.
    std::vector<std::pair<int, std::pair<int, int>>> asks;
    for (const Search& s : search) asks.push_back({s.level, {s.lo, s.delta}});
    std::vector<Tally> got;
    if (!probe(asks, 2 * runs, got, error))
        return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
    std::vector<LevelTuning> tuning(kClassicTuning, kClassicTuning + kClassicLevelCount);
    for (size_t k = 0; k < search.size(); ++k) {
        const Search& s = search[k];
        const Tally& t = got[k];
        LevelTuning& row = tuning[static_cast<size_t>(s.level - 1)];
        row.countPercent = s.lo;
        row.movesDelta = s.delta;
        if (t.wins > 0) row.measuredScore = static_cast<int>(t.winScore / t.wins);
        const Band b = intendedBand(s.level);
        std::printf("level %d: targets x%d%%, moves %+d, greedy %.0f%% (intended %.0f%%)%s\n", s.level, s.lo,
                    s.delta, 100 * t.rate(), 100 * b.centre,
                    t.rate() < b.low || t.rate() > b.high ? " outside its band" : "");
    }
    writeTuning(path, tuning, error);
    if (!error.empty()) return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
    std::printf("wrote %s\n", path.c_str());
    return 0;
}

// lab --report N: one level played by one player on the model, as a picture (levelReportPlot)
// and a few lines: where its lost runs left targets undone and the moves its runs made.
int reportRun(const ClassicLevel& level, const std::string& player, int runs, int jobs,
              const std::string& png) {
    constexpr int kBatch = 25;
    const int tasks = (runs + kBatch - 1) / kBatch;
    JobsOptions opt;
    opt.jobs = jobs;
    opt.label = "batches of runs";
    std::string error;
    const auto results = runJobs(
        tasks,
        [&](int task) {
            std::string bytes;
            for (int r = task * kBatch; r < std::min(runs, (task + 1) * kBatch); ++r) {
                std::array<uint8_t, kCells> undone{};
                bytes += packRecord(playModel(level, player, runSeed(level.number, player, 0, r), &undone));
                bytes.append(reinterpret_cast<const char*>(undone.data()), undone.size());
            }
            return bytes;
        },
        opt, error);
    if (!error.empty()) return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
    LevelDetail d;
    d.level = level.number;
    d.moves = level.moves;
    d.player = player;
    for (int c = 0; c < kCells; ++c) d.exists[static_cast<size_t>(c)] = level.exists(c);
    const size_t one = sizeof(RunRecord) + kCells;
    for (const std::string& b : results) {
        if (b.size() % one != 0)
            return std::fprintf(stderr, "zindlemark-levels lab: a worker's answer is damaged\n"), 1;
        for (size_t at = 0; at < b.size(); at += one) {
            RunRecord rec;
            unpackRecord(b.substr(at, sizeof rec), rec);
            d.tally.add(rec);
            if (rec.failure != 0) continue;
            (rec.won ? d.winsByMoves : d.lossesByMoves)[rec.movesMade] += 1;
            for (int c = 0; c < kCells; ++c)
                d.undone[static_cast<size_t>(c)] +=
                    static_cast<uint8_t>(b[at + sizeof rec + static_cast<size_t>(c)]);
        }
    }
    const Interval ci = d.tally.ci();
    std::printf("level %d, %s: %d of %d won (%.0f%%, 95%% %.0f-%.0f%%), %d player failures\n", d.level,
                player.c_str(), d.tally.wins, d.tally.runs, 100 * d.tally.rate(), 100 * ci.low, 100 * ci.high,
                d.tally.failures);
    if (d.tally.losses > 0) {
        std::printf(
            "lost runs met %.0f%% of the targets on average; cells left with something wanted in most of "
            "them:",
            100 * d.tally.lossProgress / d.tally.losses);
        std::vector<std::pair<int, int>> hot;
        for (int c = 0; c < kCells; ++c)
            if (d.undone[static_cast<size_t>(c)] > 0) hot.push_back({-d.undone[static_cast<size_t>(c)], c});
        std::sort(hot.begin(), hot.end());
        for (size_t i = 0; i < hot.size() && i < 5; ++i)
            std::printf(" cell %d (row %d, column %d) %.0f%%", hot[i].second, rowOf(hot[i].second),
                        colOf(hot[i].second), 100.0 * -hot[i].first / d.tally.losses);
        std::printf("%s\n", hot.empty() ? " none" : "");
    }
    if (!levelReportPlot(d, png, error))
        return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
    std::printf("wrote %s\n", png.c_str());
    return 0;
}

// What a merge hands the lab in place of running: every phase's results and the hash of the
// level file the parts measured.
struct LabMerged {
    std::map<std::string, std::vector<std::string>> results;
    std::string fileHash;
};

// The arguments that make the table what it is: all but where it goes (--out, --plot), how
// many workers make it (--jobs), which share this is (--shard) and the terminal's (--brief).
std::vector<std::string> tableArgs(int argc, char** argv) {
    std::vector<std::string> out;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--out" || a == "--plot" || a == "--jobs" || a == "--shard") && i + 1 < argc)
            ++i;
        else if (a != "--brief")
            out.push_back(a);
    }
    return out;
}

// What a lab run is asked for, read from its flags.
struct LabOptions {
    std::vector<int> levelList;
    int runs = 200, jobs = processorCount(), movesRuns = 0, gameRuns = 0;
    std::string players = "greedy", out, plot;
    bool fixtures = false, check = false, quietTable = false;
    std::string refit, classic, calibrateCsv, reportOut;
    int reportLevel = 0;
    int fidelitySamples = 0, shard = 0, shards = 0;
    std::vector<std::string> shape;  // the arguments that make the table (tableArgs)
    std::string command;             // the command line the table names
};

std::vector<Flag> labFlags(LabOptions& o, bool merged) {
    std::vector<Flag> flags = {
        levelListFlag("--levels", o.levelList, "the levels to play (default all)"),
        countFlag("--runs", 1, 1000000, o.runs, "runs per level and player"),
        jobsFlag(o.jobs),
        textFlag("--players", "LIST", o.players,
                 "the players and their runs (greedy=1000,mcts=200; a bare name takes --runs)"),
        countFlag("--moves-runs", 0, 1000000, o.movesRuns, "greedy runs at the design's moves -2..+2"),
        countFlag("--game-runs", 0, 100000, o.gameRuns, "greedy runs in the real game"),
        textFlag("--out", "FILE", o.out, "the table (markdown)"),
        textFlag("--plot", "FILE", o.plot, "the plot (PNG)"),
        switchFlag("--fixtures", o.fixtures, "the self-checks' planted levels too"),
        switchFlag("--check", o.check, "exit 1 when a self-check fails"),
        switchFlag("--brief", o.quietTable, "no line per level on the terminal"),
        textFlag("--refit", "FILE", o.refit, "fit the design's targets, write the tuning"),
        textFlag("--classic", "FILE", o.classic, "the classic level file (default the shipped one)"),
        countFlag("--report", 1, kClassicLevelCount, o.reportLevel, "one level's report and PNG",
                  "a level, 1-260"),
        textFlag("--report-out", "FILE", o.reportOut, "the report's PNG"),
        textFlag("--calibrate", "CSV", o.calibrateCsv, "fit the ladder to observed pass rates"),
        countFlag("--fidelity-samples", 0, 10000000, o.fidelitySamples,
                  "real-game moves replayed on the model"),
    };
    // A merge's shards are already made: its arguments name none.
    if (!merged)
        flags.push_back({"--shard", "K/N", "compute the K-th of N shares, written to --out",
                         "K/N, 1 <= K <= N <= 100000",
                         [&o](const char* v) { return parseShard(v, o.shard, o.shards); }});
    return flags;
}

int labRunWith(const LabOptions& o, const std::string& dataDir, const LabMerged* merged);

int labRun(int argc, char** argv, const std::string& dataDir, const LabMerged* merged = nullptr) {
    LabOptions o;
    for (int n = 1; n <= kClassicLevelCount; ++n) o.levelList.push_back(n);
    o.shape = tableArgs(argc, argv);
    o.command = "zindlemark-levels lab";
    for (const std::string& a : o.shape) o.command += " " + a;
    const int exit = readFlags("lab", argc, argv, labFlags(o, merged != nullptr));
    return exit >= 0 ? exit : labRunWith(o, dataDir, merged);
}

int labRunWith(const LabOptions& o, const std::string& dataDir, const LabMerged* merged) {
    if (o.shards > 0 && (o.out.empty() || !o.plot.empty() || !o.refit.empty()))
        return bad("lab",
                   "--shard writes its part to --out FILE (no --plot, no --refit: `lab merge` makes them)");
    const std::string path = classicPath(dataDir, o.classic);
    {
        // An output never lands on the file the run reads.
        std::error_code ec;
        for (const std::string& written : {o.out, o.plot})
            if (!written.empty() && std::filesystem::exists(written, ec) &&
                std::filesystem::equivalent(written, path, ec))
                return bad("lab", "'" + written + "' is the level file the lab reads");
    }
    std::map<int, double> observed;
    {
        std::string why;
        if (!o.calibrateCsv.empty() && !readPassRates(o.calibrateCsv, observed, why))
            return std::fprintf(stderr, "zindlemark-levels lab: %s\n", why.c_str()), 1;
    }
    std::vector<ClassicLevel> file;
    if (!loadMeasuredClassic("lab", path, o.levelList, file)) return 1;
    if (merged && fileHash(path) != merged->fileHash)
        return std::fprintf(stderr,
                            "zindlemark-levels lab merge: %s is not the level file the parts measured\n",
                            path.c_str()),
               1;
    if (!o.refit.empty()) {
        // The refit fits the design table's targets and writes its tuning; started from a file
        // that is not the table's, it would report on levels nobody ships.
        if (!designDisagreement(file, shippedClassicLevels(), path).empty())
            return std::fprintf(stderr,
                                "zindlemark-levels lab: --refit fits the design table, and %s is not what it "
                                "generates (run `zindlemark-levels generate` first)\n",
                                path.c_str()),
                   1;
        return refitRun(o.levelList, o.runs, o.jobs, o.refit, dataDir);
    }
    std::vector<std::pair<std::string, int>> named;
    std::string why;
    if (!parsePlayers(o.players, o.runs, named, why)) return bad("lab", why);
    if (o.reportLevel > 0)
        return reportRun(
            fileLevel(file, o.reportLevel), named[0].first, named[0].second, o.jobs,
            o.reportOut.empty() ? "level-" + std::to_string(o.reportLevel) + ".png" : o.reportOut);
    std::vector<Variant> variants;
    LabMeta meta;
    meta.command = o.command;
    meta.jobs = o.jobs;
    meta.movesRuns = o.movesRuns;
    meta.gameRuns = o.gameRuns;
    for (const auto& [name, n] : named) {
        Variant v;
        v.player = name;
        v.seedName = tableSeedName(name);
        v.runs = n;
        v.batch = batchFor(name, false);
        variants.push_back(v);
        meta.runsPerPlayer[name] = n;
    }
    if (o.movesRuns > 0) {
        for (int d : {-2, -1, 1, 2}) {
            Variant v;
            v.player = "greedy";
            v.seedName = tableSeedName("greedy");
            v.movesDelta = d;
            v.runs = o.movesRuns;
            v.batch = batchFor("greedy", false);
            variants.push_back(v);
        }
        Variant v;
        v.player = "greedy";
        v.seedName = tableSeedName("greedy/targets");
        v.targetPercent = 90;
        v.runs = o.movesRuns;
        v.batch = batchFor("greedy", false);
        variants.push_back(v);
    }
    if (o.gameRuns > 0) {
        Variant v;
        v.player = "greedy";
        v.game = true;
        v.runs = o.gameRuns;
        v.batch = batchFor("greedy", true);
        variants.push_back(v);
    }
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    LabWork work;
    work.jobs = o.jobs;
    work.shard = o.shard;
    work.shards = o.shards;
    work.merged = merged ? &merged->results : nullptr;
    std::vector<CheckLine> fixtureLines;
    if (o.fixtures) {
        fixtureLines = runFixtures(work, dataDir, error);
        if (!error.empty()) return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
    }
    const auto tasks = tasksFor(o.levelList, variants);
    std::vector<std::vector<RunRecord>> got;
    if (!playTasks(
            tasks, variants, [&](const Task& t, const Variant& v) { return variantLevel(file, t, v); },
            dataDir, path, work, "runs", got, error))
        return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
    if (o.fidelitySamples > 0) {
        FidelityTally f;
        std::vector<std::string> cases;
        if (!sampleFidelity(file, path, o.levelList, o.fidelitySamples, work, dataDir, f, cases, error))
            return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
        if (work.sharding()) f.samples = 0;  // the merge makes this line
        const double share = f.samples ? static_cast<double>(f.identical) / f.samples : 0.0;
        char figure[256];
        std::snprintf(figure, sizeof figure,
                      "%d of %d sampled moves of the real game identical on the model (%.2f%%)%s%s",
                      f.identical, f.samples, 100 * share, cases.empty() ? "" : "; first different: ",
                      cases.empty() ? "" : cases[0].substr(0, 120).c_str());
        fixtureLines.insert(fixtureLines.begin(),
                            {"the model plays the real game's moves identically (at least " +
                                 std::to_string(100 * kFidelityMinShare).substr(0, 5) + "% of them)",
                             figure, fidelityHolds(f)});
    }
    meta.seconds = elapsedSince(start);
    if (work.sharding()) {
        // A shard's part: what it ran, and what makes a table of it, for `lab merge`.
        work.part.args = o.shape;
        work.part.fileHash = fileHash(path);
        work.part.shard = o.shard;
        work.part.shards = o.shards;
        size_t done = 0;
        for (const auto& [name, phase] : work.part.phases) done += phase.results.size();
        if (!engine::writeWholeFile(o.out, partText(work.part), error))
            return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
        std::printf("shard %d/%d: %zu tasks in %.1f s on %d jobs, written to %s\n", o.shard, o.shards, done,
                    meta.seconds, o.jobs, o.out.c_str());
        return 0;
    }

    std::map<int, LevelReport> byLevel;
    long long swaps = 0, failures = 0;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const Task& t = tasks[i];
        const Variant& v = variants[static_cast<size_t>(t.variant)];
        LevelReport& L = byLevel[t.level];
        if (L.level == 0) {
            L.level = t.level;
            L.arc = recipeFor(t.level).arc;
            L.moves = fileLevel(file, t.level).moves;
            L.band = intendedBand(t.level);
        }
        for (int k = 0; k < t.count; ++k) {
            const RunRecord& r = got[i][static_cast<size_t>(k)];
            swaps += r.movesMade + r.refused;
            failures += r.failure != 0;
            if (v.game) {
                L.gameGreedy.add(r);
            } else if (v.targetPercent != 100) {
                L.greedyFewerTargets.add(r);
            } else if (v.movesDelta != 0) {
                L.greedyByMoves[v.movesDelta].add(r);
            } else {
                L.players[v.player].add(r);
                if (v.player == "greedy") {
                    // The design's moves among the move variants, at their number of runs.
                    if (t.from + k < o.movesRuns) L.greedyByMoves[0].add(r);
                    L.players[(t.from + k) % 2 ? "greedy/odd" : "greedy/even"].add(r);
                }
            }
        }
    }
    std::vector<LevelReport> reports;
    for (auto& [n, L] : byLevel) reports.push_back(L);
    const auto checks = selfChecks(reports, fixtureLines);
    // The terminal gets a line per level and the checks.
    if (!o.quietTable)
        for (const auto& L : reports) {
            std::printf("level %d:", L.level);
            for (const auto& [name, n] : named) {
                (void)n;
                const Tally& t = L.players.at(name);
                const Interval ci = t.ci();
                std::printf("  %s %d/%d (%.0f%%, %.0f-%.0f)", name.c_str(), t.wins, t.runs, 100 * t.rate(),
                            100 * ci.low, 100 * ci.high);
            }
            if (L.gameGreedy.runs) std::printf("  game greedy %d/%d", L.gameGreedy.wins, L.gameGreedy.runs);
            std::printf("\n");
        }
    if (!observed.empty()) {
        Calibration cal;
        std::string why;
        if (!calibrate(reports, observed, cal, why))
            return std::fprintf(stderr, "zindlemark-levels lab: --calibrate: %s\n", why.c_str()), 1;
        std::printf("calibration on %d observed levels; each rung's mean absolute error:", cal.levels);
        for (size_t k = 0; k < cal.ladder.size(); ++k)
            std::printf(" %s %.1f%s", cal.ladder[k].c_str(), 100 * cal.rungError[k],
                        k + 1 < cal.ladder.size() ? "," : "\n");
        const size_t k = std::min(static_cast<size_t>(cal.strength), cal.ladder.size() - 2);
        std::printf(
            "calibration: best fit %.2f of the way from %s to %s (strength %.2f), mean absolute error %.1f "
            "points\n",
            cal.strength - static_cast<double>(k), cal.ladder[k].c_str(), cal.ladder[k + 1].c_str(),
            cal.strength, 100 * cal.error);
    }
    bool allPass = true;
    for (const auto& c : checks) {
        std::printf("%s: %s: %s\n", c.pass ? "pass" : "FAIL", c.name.c_str(), c.figure.c_str());
        allPass = allPass && c.pass;
    }
    long long runsDone = 0;
    for (const auto& t : tasks) runsDone += t.count;
    if (merged)
        std::printf("%lld runs, %lld swaps, merged from their parts; player failures %lld\n", runsDone, swaps,
                    failures);
    else
        std::printf("%lld runs, %lld swaps in %.1f s on %d jobs; player failures %lld\n", runsDone, swaps,
                    meta.seconds, o.jobs, failures);
    if (!o.out.empty()) {
        if (!engine::writeWholeFile(o.out, labTable(reports, checks, meta), error))
            return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
    }
    if (!o.plot.empty() && !labPlot(reports, o.plot, error))
        return std::fprintf(stderr, "zindlemark-levels lab: %s\n", error.c_str()), 1;
    if (failures > 0) std::fprintf(stderr, "zindlemark-levels lab: %lld player failures\n", failures);
    return (o.check && !allPass) || failures > 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// The gate: every level of both files against its committed baseline.
//
// Every classic level is played by the model's greedy player and every slice level by the
// slice player; a few classic levels also by the model's random player and by the real
// game's greedy player, every move of which is replayed on the model. The runs' seeds are
// fixed, so an unchanged game gives the baseline's counts exactly; a change that only
// redraws the random streams gives a fresh sample of the same rates. A row fails when its
// wins and the baseline's differ by more than a two-sided two-proportion z test allows at a
// false-alarm rate of 1% over all the rows together.

const int kGateGameLevels[] = {3, 10, 17, 30, 42, 53, 75, 100, 120, 152, 200, 250, 260};
constexpr int kGateGreedyRuns = 200;   // the model's greedy player, every classic level
constexpr int kGateRandomRuns = 1000;  // the model's random player, the levels above
constexpr int kGateGameRuns = 40;      // the real game's greedy player, the levels above
constexpr int kGateSliceRuns = 30;     // the slice player, every slice level
constexpr double kGateFalseAlarm = 0.01;

struct GateCount {
    int wins = 0, runs = 0;
};

// A baseline row's key: "LEVEL PLAYER", the slice player's levels being the slice file's.
std::string gateKey(int level, const std::string& player) {
    return std::to_string(level) + " " + player;
}

bool readBaseline(const std::string& path, std::map<std::string, GateCount>& out, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = path +
                ": cannot read the gate's baseline (write it with `zindlemark-levels gate --write-baseline`)";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(f, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::stringstream s(line);
        std::string player, rest;
        GateCount c;
        int level = 0;
        if (!(s >> level >> player >> c.wins >> c.runs) || (s >> rest) || level < 1 ||
            level > kClassicLevelCount || c.runs < 1 || c.runs > 1000000 || c.wins < 0 || c.wins > c.runs) {
            error = path + ":" + std::to_string(number) +
                    ": want 'LEVEL PLAYER WINS RUNS' (level 1-260, 0 <= wins <= runs <= 1000000)";
            return false;
        }
        if (!out.emplace(gateKey(level, player), c).second) {
            error = path + ":" + std::to_string(number) + ": level " + std::to_string(level) + " " + player +
                    " is listed twice";
            return false;
        }
    }
    return true;
}

// What a gate run is asked for, read from its flags.
struct GateOptions {
    std::string baseline = std::string(ZM_LEVELS_SOURCE_DIR) + "/tools/levels/GateBaseline.txt";
    bool write = false, checkBands = false;
    int jobs = 2;
    std::string classic, slice;
    // Given one of these, the gate plays those levels only (and not the other mode): a check
    // of a few levels, whose rows are compared with the baseline's and the rest not asked for.
    std::vector<int> onlyClassic, onlySlice;
    bool some = false;
};

std::vector<Flag> gateFlags(GateOptions& o) {
    return {
        levelListFlag("--levels", o.onlyClassic, "only these classic levels", kLevelListWant, &o.some),
        levelListFlag("--slice-levels", o.onlySlice, "only these slice levels", "A-B, N or a list", &o.some),
        textFlag("--classic", "FILE", o.classic, "the classic level file (default the shipped one)"),
        textFlag("--slice", "FILE", o.slice, "the slice level file (default the shipped one)"),
        textFlag("--baseline", "FILE", o.baseline, "the committed wins to compare with"),
        switchFlag("--write-baseline", o.write, "write the baseline from this run"),
        switchFlag("--check-bands", o.checkBands, "fail levels outside their intended band"),
        jobsFlag(o.jobs),
    };
}

int gateRunWith(const GateOptions& o, const std::string& dataDir);

int gateRun(int argc, char** argv, const std::string& dataDir) {
    GateOptions o;
    const int exit = readFlags("gate", argc, argv, gateFlags(o));
    return exit >= 0 ? exit : gateRunWith(o, dataDir);
}

int gateRunWith(const GateOptions& o, const std::string& dataDir) {
    if (o.write && o.some)
        return bad("gate", "--write-baseline writes every level's row: no --levels with it");
    std::map<std::string, GateCount> base;
    std::string error;
    if (!o.write && !readBaseline(o.baseline, base, error))
        return std::fprintf(stderr, "zindlemark-levels gate: %s\n", error.c_str()), 1;
    const std::string path = classicPath(dataDir, o.classic);
    std::vector<ClassicLevel> file;
    std::vector<int> allClassic = o.onlyClassic, gameLevels;
    if (!o.some)
        for (int n = 1; n <= kClassicLevelCount; ++n) allClassic.push_back(n);
    for (int n : kGateGameLevels)
        if (std::find(allClassic.begin(), allClassic.end(), n) != allClassic.end()) gameLevels.push_back(n);
    if (!loadMeasuredClassic("gate", path, allClassic, file)) return 1;
    SlicePlayOptions so;
    so.dataDir = dataDir;
    so.assetDir = assetDir();
    {
        std::error_code ec;
        const std::string given = o.slice.empty() ? dataDir + "/" + kSliceFileName : o.slice;
        so.levelFile = std::filesystem::absolute(given, ec).string();
        if (ec) so.levelFile = given;
    }
    const int sliceCount = sliceLevelCount(so);
    if (sliceCount == 0)
        return std::fprintf(stderr, "zindlemark-levels gate: %s: no slice levels could be read\n",
                            so.levelFile.c_str()),
               1;
    std::vector<int> sliceList = o.onlySlice;
    if (!o.some)
        for (int n = 1; n <= sliceCount; ++n) sliceList.push_back(n);
    for (int n : sliceList)
        if (n > sliceCount)
            return std::fprintf(stderr,
                                "zindlemark-levels gate: %s: slice level %d is not in the file (it has %d)\n",
                                so.levelFile.c_str(), n, sliceCount),
                   1;
    const int classicLevels = static_cast<int>(allClassic.size());
    const int sliceLevels = static_cast<int>(sliceList.size());
    const auto start = std::chrono::steady_clock::now();

    // One pool of workers for all of it: the model's players (variant >= 0), the real game
    // (variant -1) and the slice board (variant -2).
    std::vector<Variant> variants;
    {
        Variant greedy, random;
        greedy.player = "greedy";
        greedy.runs = kGateGreedyRuns;
        greedy.batch = 100;
        random.player = "random";
        random.runs = kGateRandomRuns;
        random.batch = 100;
        variants = {greedy, random};
    }
    // The longest tasks (the real game's runs, then the slice games) go out first, so that no
    // worker is left with a long one at the end.
    std::vector<Task> tasks;
    for (int n : gameLevels)
        for (int r = 0; r < kGateGameRuns; ++r) tasks.push_back({n, -1, r, 1, n});
    for (int n : sliceList)
        for (int r = 0; r < kGateSliceRuns; ++r) tasks.push_back({n, -2, r, 1, n});
    for (const Task& t : tasksFor(allClassic, {variants[0]})) tasks.push_back(t);
    for (const Task& t : tasksFor(gameLevels, {variants[1]}))
        tasks.push_back({t.level, 1, t.from, t.count, t.item});
    JobsOptions opt;
    opt.jobs = o.jobs;
    opt.label = "batches";
    opt.progress = false;
    auto results = runJobs(
        static_cast<int>(tasks.size()),
        [&](int i) {
            const Task& t = tasks[static_cast<size_t>(i)];
            if (t.variant >= 0) {
                const Variant& v = variants[static_cast<size_t>(t.variant)];
                const ClassicLevel level = fileLevel(file, t.level);
                std::string bytes;
                for (int r = t.from; r < t.from + t.count; ++r)
                    bytes += packRecord(playModel(level, v.player, runSeed(t.level, v.player, 0, r)));
                return bytes;
            }
            if (t.variant == -2) {
                // The slice table's seeds: level and game number.
                const SliceGame g = playSliceLevel(
                    so, t.level, static_cast<uint64_t>(t.level) * 1000 + static_cast<uint64_t>(t.from));
                RunRecord rec;
                rec.won = g.won() ? 1 : 0;
                rec.failure = g.end == SliceEnd::Stuck ? 1 : 0;
                return packRecord(rec);
            }
            const ClassicLevel level = fileLevel(file, t.level);
            GamePlayer game(dataDir, assetDir());
            std::vector<GameSample> samples;
            GameOptions o;
            o.levelFile = path;
            const GameRun run = game.play(
                level, runSeed(t.level, "game", 0, t.from),
                [](const BoardModel& b, int attempt) { return greedyChoice(b, attempt); }, o, &samples);
            FidelityTally tally;
            std::string text;
            for (const GameSample& s : samples) {
                ++tally.samples;
                const auto diffs = replaySample(s, level, tally);
                if (diffs.empty())
                    ++tally.identical;
                else if (text.empty())
                    text = describeCase(s, diffs);
            }
            return packRecord(toRecord(run)) + packRecord(tally) + text;
        },
        opt, error);
    if (!error.empty()) return std::fprintf(stderr, "zindlemark-levels gate: %s\n", error.c_str()), 1;

    std::map<std::string, GateCount> now;
    std::vector<std::string> order;  // the rows as the baseline lists them
    for (int n : allClassic) order.push_back(gateKey(n, "greedy"));
    for (int n : gameLevels)
        order.push_back(gateKey(n, "random")), order.push_back(gateKey(n, "game-greedy"));
    for (int n : sliceList) order.push_back(gateKey(n, "slice"));
    auto count = [&](const std::string& key, const RunRecord& rec) {
        GateCount& c = now[key];
        c.runs += 1;
        c.wins += rec.won;
    };
    int failures = 0, sliceStuck = 0;
    FidelityTally fidelity;
    std::string firstCase;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const Task& t = tasks[i];
        const std::string& b = results[i];
        if (t.variant >= 0) {
            const std::string key = gateKey(t.level, variants[static_cast<size_t>(t.variant)].player);
            for (int r = 0; r < t.count; ++r) {
                RunRecord rec;
                if (!unpackRecord(b.substr(static_cast<size_t>(r) * sizeof rec, sizeof rec), rec))
                    return std::fprintf(stderr, "zindlemark-levels gate: a worker's answer is damaged\n"), 1;
                count(key, rec);
                failures += rec.failure != 0;
            }
            continue;
        }
        RunRecord rec;
        if (t.variant == -2) {
            if (!unpackRecord(b, rec))
                return std::fprintf(stderr, "zindlemark-levels gate: a worker's answer is damaged\n"), 1;
            count(gateKey(t.level, "slice"), rec);
            sliceStuck += rec.failure != 0;
            continue;
        }
        FidelityTally tally;
        if (b.size() < sizeof rec + sizeof tally || !unpackRecord(b.substr(0, sizeof rec), rec) ||
            !unpackRecord(b.substr(sizeof rec, sizeof tally), tally))
            return std::fprintf(stderr, "zindlemark-levels gate: a worker's answer is damaged\n"), 1;
        count(gateKey(t.level, "game-greedy"), rec);
        failures += rec.failure != 0;
        fidelity.samples += tally.samples;
        fidelity.identical += tally.identical;
        if (firstCase.empty() && b.size() > sizeof rec + sizeof tally)
            firstCase = b.substr(sizeof rec + sizeof tally);
    }
    const double seconds = elapsedSince(start);
    if (o.write) {
        std::ostringstream f;
        f << "# The level gate's baseline, written by `zindlemark-levels gate --write-baseline`: the wins "
             "of\n"
             "# every row's runs: the model's greedy player on every classic level ("
          << kGateGreedyRuns << " runs), the model's\n# random player (" << kGateRandomRuns
          << " runs) and the real game's greedy player (" << kGateGameRuns
          << " runs) on a few, and the slice\n# player on every slice level (" << kGateSliceRuns
          << " runs; 'slice' rows count slice levels). ./test fails a row\n# whose wins differ from these "
             "beyond a two-proportion z test at 1% false alarms over all rows.\n# level player wins runs\n";
        for (const std::string& key : order) f << key << " " << now[key].wins << " " << now[key].runs << "\n";
        if (!engine::writeWholeFile(o.baseline, f.str(), error))
            return std::fprintf(stderr, "zindlemark-levels gate: %s\n", error.c_str()), 1;
        std::printf("gate: wrote %s (%.0f s)\n", o.baseline.c_str(), seconds);
    }
    bool pass = true;
    int moved = 0;
    const double z = familyZ(kGateFalseAlarm / 2, static_cast<int>(std::max(now.size(), base.size())));
    if (!o.write) {
        for (const std::string& key : order) {
            const GateCount& c = now[key];
            auto it = base.find(key);
            if (it == base.end()) {
                std::printf("gate: level %s is not in the baseline\n", key.c_str());
                pass = false;
                continue;
            }
            const GateCount& was = it->second;
            const double zr = twoProportionZ(c.wins, c.runs, was.wins, was.runs);
            if (std::fabs(zr) > z) {
                ++moved;
                std::printf(
                    "gate: level %s won %d of %d (%.1f%%), its baseline %d of %d (%.1f%%): z %+.1f, beyond "
                    "%.2f\n",
                    key.c_str(), c.wins, c.runs, 100.0 * c.wins / c.runs, was.wins, was.runs,
                    100.0 * was.wins / was.runs, zr, z);
                pass = false;
            }
        }
        for (const auto& [key, c] : base)
            if (!o.some && !now.count(key)) {
                std::printf("gate: level %s of the baseline was not played\n", key.c_str());
                pass = false;
            }
    }
    int outOfBand = 0;
    if (o.checkBands)
        for (int n : allClassic) {
            // Outside when the whole of the greedy player's 95% interval misses the band.
            const GateCount& c = now[gateKey(n, "greedy")];
            const Interval ci = wilson(c.wins, c.runs);
            const Band band = intendedBand(n);
            if (ci.high < band.low || ci.low > band.high) {
                ++outOfBand;
                std::printf(
                    "gate: level %d greedy won %d of %d (%.0f%%, 95%% %.0f-%.0f%%), outside its band "
                    "%.0f-%.0f%%\n",
                    n, c.wins, c.runs, 100.0 * c.wins / c.runs, 100 * ci.low, 100 * ci.high, 100 * band.low,
                    100 * band.high);
                pass = false;
            }
        }
    if (failures > 0) {
        std::printf("gate: %d runs hit a limit of the player\n", failures);
        pass = false;
    }
    if (sliceStuck > 0) {
        std::printf("gate: %d slice games got stuck\n", sliceStuck);
        pass = false;
    }
    // The gate's sample is fixed by its seeds and every move of it replays identically: one
    // that does not is a rule the model and the game no longer share.
    if (!o.write && !gameLevels.empty() &&
        (fidelity.samples == 0 || fidelity.identical != fidelity.samples)) {
        std::printf("gate: %d of %d sampled moves identical on the model, want all; first: %s\n",
                    fidelity.identical, fidelity.samples, firstCase.c_str());
        pass = false;
    }
    std::printf(
        "gate: %d classic levels (greedy %d runs each), %zu levels with random %d and the game %d, "
        "%d slice levels (%d each); %d rows moved (|z| > %.2f)%s; fidelity %d/%d; %.0f s on %d jobs: "
        "%s\n",
        classicLevels, kGateGreedyRuns, gameLevels.size(), kGateRandomRuns, kGateGameRuns, sliceLevels,
        kGateSliceRuns, moved, z,
        o.checkBands ? (", " + std::to_string(outOfBand) + " levels outside their band").c_str() : "",
        fidelity.identical, fidelity.samples, seconds, o.jobs, pass ? "pass" : "FAIL");
    return pass ? 0 : 1;
}

}  // namespace

// lab merge PARTS... [--out FILE] [--plot FILE] [--check] [--brief]: the table and the plot
// of the lab whose shards wrote the parts, as one run of it would have written them.
int mergeRun(int argc, char** argv, const std::string& dataDir) {
    std::vector<std::string> names, extra;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--out" || a == "--plot") && i + 1 < argc) {
            extra.push_back(a);
            extra.push_back(argv[++i]);
        } else if (a == "--check" || a == "--brief") {
            extra.push_back(a);
        } else if (!a.empty() && a[0] == '-') {
            return bad("lab merge", "unknown argument '" + a + "'");
        } else {
            names.push_back(a);
        }
    }
    if (names.empty()) return bad("lab merge", "no parts given (lab merge PARTS... --out FILE)");
    std::vector<LabPart> parts(names.size());
    std::string error;
    for (size_t i = 0; i < names.size(); ++i)
        if (!readPart(names[i], parts[i], error))
            return std::fprintf(stderr, "zindlemark-levels lab merge: %s\n", error.c_str()), 1;
    LabMerged merged;
    merged.fileHash = parts[0].fileHash;
    if (!mergeParts(parts, names, merged.results, error))
        return std::fprintf(stderr, "zindlemark-levels lab merge: %s\n", error.c_str()), 1;
    for (size_t i = 0; i + 1 < extra.size(); ++i)
        if (extra[i] == "--out" || extra[i] == "--plot")
            for (const std::string& n : names)
                if (extra[i + 1] == n) return bad("lab merge", "'" + n + "' is one of the parts");
    std::vector<std::string> args = parts[0].args;
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argvOut;
    for (std::string& a : args) argvOut.push_back(a.data());
    return labRun(static_cast<int>(argvOut.size()), argvOut.data(), dataDir, &merged);
}

int labCommand(int argc, char** argv, const std::string& dataDir) {
    if (argc >= 1 && std::string(argv[0]) == "merge") return mergeRun(argc - 1, argv + 1, dataDir);
    return labRun(argc, argv, dataDir);
}
int fidelityCommand(int argc, char** argv, const std::string& dataDir) {
    return fidelityRun(argc, argv, dataDir);
}
int gateCommand(int argc, char** argv, const std::string& dataDir) {
    return gateRun(argc, argv, dataDir);
}

}  // namespace levels
