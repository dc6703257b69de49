/*
 * Plays classic levels in the real game with the greedy player and turns the results into a
 * verdict and, on request, a markdown table. The mode is read first, because each mode parses the
 * remaining arguments itself. A classic run becomes levels times runs numbered tasks, whose packed
 * answers come back in a list indexed by task number. These are unpacked into one Row per level,
 * and the rows feed both the console lines and the table. The exit code is 2 for a bad mode or
 * screenshot folder, and 1 for a failed step, a player failure or a level won in under a tenth of
 * its runs.
 */
#include "tools/levels/Play.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/io/OutputFile.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/Flags.h"
#include "tools/levels/GamePlayer.h"
#include "tools/levels/HandMadeLevels.h"
#include "tools/levels/Jobs.h"
#include "tools/levels/LabReport.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/LabStats.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/SlicePlay.h"

namespace levels {

namespace {

// Returns the exit code as well as printing, so a caller can refuse its arguments with a single
// return statement.
int bad(const std::string& what) {
    std::fprintf(stderr, "zindlemark-levels play: %s\n", what.c_str());
    return 2;
}

// Takes a share, not a percentage, and rounds to whole percents: 0.256 gives "26%".
std::string pct(double v) {
    char t[16];
    std::snprintf(t, sizeof t, "%.0f%%", 100 * v);
    return t;
}

// One level's sums over its runs. The score adds up every run, lost ones included, while stars[k]
// counts only wins without a player failure that ended with k stars.
struct Row {
    int level = 0;
    Tally t;
    long long score = 0;
    int stars[4] = {0, 0, 0, 0};
};

// The play table: every level's runs, then the arcs, as docs/levels-play.md shows them.
std::string playDocument(const std::vector<Row>& rows, const std::string& command, int runs, double seconds,
                         int jobs) {
    // This prose is fixed text; only the run count, command, seconds and jobs are filled in. A
    // change to how the player or the limits work has to be repeated here by hand. Seconds are
    // cut, not rounded: 12.9 prints as 12.
    std::string s =
        "# Classic levels: the play table\n\n"
        "What the greedy player does with the classic levels of `data/LevelOfClassic.plist` in the real "
        "game,\n"
        "headless, " +
        std::to_string(runs) + " runs a level. Written by:\n\n```\n" + command + "\n```\n\n" + "(" +
        std::to_string(static_cast<int>(seconds)) + " s on " + std::to_string(jobs) +
        " worker processes, release build.)\n\n"
        "## How it was measured\n\n"
        "- The board: the game's own `GamePlayingLayer` with its level end (Blast Time, the end check that "
        "waits "
        "for the bar, the result screen). No host is installed, so there is no revive offer and no gift "
        "popup.\n"
        "- The player (`tools/levels/GamePlayer.h`, `tools/levels/SwipeProtocol.h`) cannot fumble: it waits "
        "until "
        "the board rests (settled for 50 frames, no end-of-move step or win test pending, nothing falling or "
        "flying), reads the board through the game's `dump board`, puts the finger on the fruit's centre and "
        "holds "
        "it until the board has selected it, moves onto the neighbour's centre and holds until the swap has "
        "begun, "
        "lifts, and takes the board's own record of an accepted move (`m_bSwapDone`) as the answer, so "
        "rainbow and "
        "two-special swaps, which spend no move, count as moves. Its choice is the lab's greedy player "
        "(`tools/levels/ModelPlayers.h`): the swap whose own lines serve the targets best, ties by fruit "
        "cleared.\n"
        "- A run that hits a limit of the player (a board that never rests, 400 swipes, nothing to swap, a "
        "level "
        "never decided, a win without a result screen) is a **player failure**, counted apart from losses. "
        "The "
        "goal is none.\n"
        "- A run is won when the board decides it (`m_bLevelDone`); *moves left* is counted at that moment, "
        "before "
        "Blast Time spends them; the score and the stars (`m_nStarLevel`) are read when the result screen "
        "has "
        "joined the scene, so they include the bonus.\n\n"
        "How the levels were fitted, and the difficulty estimate of every level with stronger players and "
        "tight "
        "intervals, are in [the level lab](levels-lab.md).\n\n";
    // By arc.
    struct Arc {
        std::string name;
        int first = 0, last = 0;
        double sum = 0, tenthSum = 0;
        int n = 0, tenth = 0;
        // Starts above any possible rate, so an arc's first level always replaces it and sets
        // lowestLevel.
        double lowest = 2;
        int lowestLevel = 0;
    };
    std::vector<Arc> arcs;
    int failures = 0, zeroStars = 0, under10 = 0;
    double all = 0, lowestAll = 2;
    for (const Row& r : rows) {
        const std::string arc = recipeFor(r.level).arc;
        // A new arc opens whenever the name differs from the previous row's, so rows must arrive
        // grouped by arc; returning to an earlier arc would give it a second line. The fields not
        // listed keep their defaults.
        if (arcs.empty() || arcs.back().name != arc) arcs.push_back({arc, r.level, r.level});
        Arc& a = arcs.back();
        a.last = r.level;
        const double p = r.t.rate();
        // Level rates are summed, not wins, so each level weighs the same in its arc's mean.
        a.sum += p;
        ++a.n;
        if (r.level % 10 == 0) a.tenthSum += p, ++a.tenth;
        if (p < a.lowest) a.lowest = p, a.lowestLevel = r.level;
        failures += r.t.failures;
        zeroStars += r.stars[0];
        // Adds 1 when the comparison holds; a rate of exactly 0.1 is not counted.
        under10 += p < 0.1;
        all += p;
        lowestAll = std::min(lowestAll, p);
    }
    s += "## Difficulty curve (win rate by arc)\n\n| arc | levels | mean win rate | lowest | every tenth "
         "level |\n"
         "|---|---|---|---|---|\n";
    // An arc exists only once a row has opened it, so a.n is at least 1. It may hold no level
    // divisible by ten, and then the last column shows a dash.
    for (const Arc& a : arcs)
        s += "| " + a.name + " | " + std::to_string(a.first) + "-" + std::to_string(a.last) + " | " +
             pct(a.sum / a.n) + " | " + pct(a.lowest) + " (level " + std::to_string(a.lowestLevel) + ") | " +
             (a.tenth ? pct(a.tenthSum / a.tenth) : std::string("-")) + " |\n";
    s += "\nLevels won in under 10% of runs: " + std::to_string(under10) + ".\n";
    // Without rows there is nothing to divide by, and lowestAll would still be its starting 2 and
    // print as 200%.
    s += "All levels: mean win rate " + pct(rows.empty() ? 0 : all / static_cast<double>(rows.size())) +
         "; lowest " + pct(rows.empty() ? 0 : lowestAll) + ".\n";
    s += "Wins that ended with 0 stars: " + std::to_string(zeroStars) + ".\n";
    s += "Player failures: " + std::to_string(failures) + ".\n\n";
    s += "## The table\n\n| level | wins of runs | win rate (95%) | player failures | average score | moves "
         "left on "
         "wins | wins with 0/1/2/3 stars |\n|---|---|---|---|---|---|---|\n";
    for (const Row& r : rows) {
        const Interval ci = r.t.ci();
        char line[256];
        double left = 0;
        for (double m : r.t.movesLeft) left += m;
        // The score is averaged over all runs in whole numbers (1010 over 20 runs gives 50), moves
        // left over wins only. Both fall back to 0 when their divisor is 0.
        std::snprintf(line, sizeof line,
                      "| %d | %d/%d | %.0f%% (%.0f-%.0f) | %d | %lld | %.1f | %d/%d/%d/%d |\n", r.level,
                      r.t.wins, r.t.runs, 100 * r.t.rate(), 100 * ci.low, 100 * ci.high, r.t.failures,
                      r.t.runs ? r.score / r.t.runs : 0, r.t.wins ? left / r.t.wins : 0.0, r.stars[0],
                      r.stars[1], r.stars[2], r.stars[3]);
        s += line;
    }
    return s;
}

// What a classic play run is asked for, read from its flags.
struct ClassicPlayOptions {
    std::vector<int> levels;
    int runs = 20, jobs = processorCount();
    std::string out, shots, classic;
    std::string command;  // the command line the table names
};

// The flags store what they read in p, so p has to outlive the list. The --mode entry accepts any
// value and stores nothing, since playCommand has already acted on it.
std::vector<Flag> classicPlayFlags(ClassicPlayOptions& p) {
    return {
        {"--mode", "classic", "the classic mode (the default)", "", [](const char*) { return true; }},
        levelListFlag("--levels", p.levels, "the levels to play (default all)"),
        countFlag("--runs", 1, 100000, p.runs, "game runs per level", "1-100000"),
        jobsFlag(p.jobs),
        textFlag("--out", "FILE", p.out, "the table (markdown)"),
        textFlag("--classic", "FILE", p.classic, "the classic level file (default the shipped one)"),
        textFlag("--screenshots", "DIR", p.shots, "a picture of each level's first run, in DIR"),
    };
}

int playClassicWith(const ClassicPlayOptions& p, const std::string& dataDir);

int playClassic(int argc, char** argv, const std::string& dataDir) {
    ClassicPlayOptions p;
    // Defaults go in before the flags are read, so that a flag can override them.
    for (int n = 1; n <= kClassicLevelCount; ++n) p.levels.push_back(n);
    p.command = "zindlemark-levels play";
    for (int i = 0; i < argc; ++i) p.command += std::string(" ") + argv[i];
    // A result of 0 or more ends the command with that exit code; a negative one means the options
    // are ready and play can start.
    const int exit = readFlags("play", argc, argv, classicPlayFlags(p));
    return exit >= 0 ? exit : playClassicWith(p, dataDir);
}

int playClassicWith(const ClassicPlayOptions& p, const std::string& dataDir) {
    // Asked for pictures, the run must be able to keep them: a folder that is not there would
    // lose every one of them behind a table that looks complete.
    std::error_code ec;
    // With ec passed, a folder that cannot be examined counts as missing instead of throwing.
    if (!p.shots.empty() && !std::filesystem::is_directory(p.shots, ec))
        return bad("--screenshots '" + p.shots + "' is not a folder");
    // The game plays the file; the player reads its board off the game, and the run's level
    // (moves, targets) is the same file's.
    std::string path = p.classic.empty() ? dataDir + "/" + kClassicFileName : p.classic;
    // Every task hands this path to the game, so it is made absolute and stops depending on the
    // working directory.
    path = std::filesystem::absolute(path, ec).string();
    std::vector<ClassicLevel> file;
    if (!loadMeasuredClassic("play", path, p.levels, file)) return 1;
    const auto start = std::chrono::steady_clock::now();
    // Tasks are numbered level by level. With 20 runs, task 45 is run 5 of the third level in the
    // list (45 / 20 = 2, 45 % 20 = 5).
    const int tasks = static_cast<int>(p.levels.size()) * p.runs;
    std::string error;
    JobsOptions opt;
    opt.jobs = p.jobs;
    opt.label = "game runs";
    auto results = runJobs(
        tasks,
        [&](int task) {
            const int n = p.levels[static_cast<size_t>(task / p.runs)], r = task % p.runs;
            // The file's levels are indexed by level number, from 1, not by their place in
            // p.levels.
            const ClassicLevel& level = file[static_cast<size_t>(n - 1)];
            GamePlayer game(dataDir, ZM_LEVELS_ASSET_DIR);
            GameOptions o;
            o.levelFile = path;
            // Only a level's first run takes pictures; the folder name is empty when none were
            // asked for.
            if (r == 0) o.screenshots = p.shots;
            // Setting the variable to any value, even an empty one, turns the trace on.
            o.trace = std::getenv("ZM_LEVELS_PLAY_TRACE") != nullptr;
            // The seed comes from the level and run numbers, not the task number, so a run keeps
            // its seed whichever levels are listed and however many jobs share the work.
            return packRecord(playGame(game, level, "greedy", runSeed(n, "game", 0, r), o));
        },
        opt, error);
    // Checked before any result is read, because the loop below expects an answer for every task.
    if (!error.empty()) return std::fprintf(stderr, "zindlemark-levels play: %s\n", error.c_str()), 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<Row> rows;
    int below = 0, failures = 0;
    for (size_t i = 0; i < p.levels.size(); ++i) {
        Row row;
        row.level = p.levels[i];
        for (int r = 0; r < p.runs; ++r) {
            RunRecord rec;
            // The index reverses the task numbering above. One unreadable answer ends the command
            // before a table is written, so no level is reported with runs missing.
            if (!unpackRecord(results[i * static_cast<size_t>(p.runs) + static_cast<size_t>(r)], rec))
                return std::fprintf(stderr, "zindlemark-levels play: a worker's answer is damaged\n"), 1;
            row.t.add(rec);
            row.score += rec.score;
            // The clamp keeps the index inside the four counters whatever star number the record
            // carries.
            if (rec.won && rec.failure == 0) row.stars[std::clamp(rec.stars, 0, 3)] += 1;
        }
        failures += row.t.failures;
        // Whole-number form of "under 10%": 1 win in 20 counts (10 < 20), 2 in 20 does not (20 <
        // 20 is false).
        if (row.t.wins * 10 < row.t.runs) ++below;
        const Interval ci = row.t.ci();
        std::printf("level %d: %d/%d won (%.0f%%, %.0f-%.0f), %d player failures\n", row.level, row.t.wins,
                    row.t.runs, 100 * row.t.rate(), 100 * ci.low, 100 * ci.high, row.t.failures);
        rows.push_back(std::move(row));
    }
    std::printf("%d runs in %.1f s on %d jobs (%.1f runs/s)\n", tasks, seconds, p.jobs, tasks / seconds);
    if (!p.out.empty()) {
        // Whole or not at all: a full disk must not leave the committed table cut short.
        std::string error;
        // Written before the verdict below, so a run that exits with 1 for weak levels or player
        // failures still leaves its table.
        if (!engine::writeWholeFile(p.out, playDocument(rows, p.command, p.runs, seconds, p.jobs), error))
            return std::fprintf(stderr, "zindlemark-levels play: %s\n", error.c_str()), 1;
    }
    if (below > 0)
        std::fprintf(stderr, "zindlemark-levels play: %d levels won in under 10%% of runs\n", below);
    if (failures > 0) std::fprintf(stderr, "zindlemark-levels play: %d player failures\n", failures);
    return below > 0 || failures > 0 ? 1 : 0;
}

}  // namespace

int playCommand(int argc, char** argv, const std::string& dataDir) {
    std::string mode = "classic";
    // Stops one short of the end, so a trailing --mode never reads past the arguments and leaves
    // the mode as it was. If the flag is repeated, the last value wins.
    for (int i = 0; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--mode")) mode = argv[i + 1];
    // Each mode has its own player; the slice mode's comes with the slice board.
    if (mode == "classic") return playClassic(argc, argv, dataDir);
    // The arguments go on unchanged, --mode included, so each mode's own flag reader has to accept
    // that flag.
    if (mode == "slice") return slicePlayCommand(argc, argv, dataDir);
    return bad("unknown --mode '" + mode + "' (classic or slice)");
}

}  // namespace levels
