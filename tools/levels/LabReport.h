// LabReport: what the lab publishes per level and player, the intended difficulty curve the
// levels are fitted to, and the table (docs/levels-lab.md) and the plot it is written as.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/levels/LabRun.h"
#include "tools/levels/LabStats.h"

namespace levels {

// Every run of one level in one way (player, moves more or fewer, targets scaled).
struct Tally {
    int runs = 0, wins = 0, failures = 0, losses = 0, nearMisses = 0;
    double lossProgress = 0;  // summed over the losses
    long long stars = 0, reshuffles = 0, score = 0, winScore = 0;
    std::vector<double> movesLeft;  // one per win
    std::vector<double> winMoves;   // moves made, one per win
    void add(const RunRecord& r);
    void merge(const Tally& t);
    double rate() const { return runs ? static_cast<double>(wins) / runs : 0.0; }
    Interval ci(double z = 1.96) const { return wilson(wins, runs, z); }
    double error() const { return shareError(rate(), runs); }
};

// The win rate the greedy player is meant to have on a level: 90% at the start falling to
// 50% at level 260, every tenth level (a wall) 20 points lower, a level that teaches a new
// mechanic at 90%; a level is in its band within 10 points of that.
struct Band {
    double low = 0, centre = 0, high = 0;
};
Band intendedBand(int level);
bool teaches(int level);

// What one level's row of the table is made of.
struct LevelReport {
    int level = 0;
    std::string arc;
    int moves = 0;
    Band band;
    std::map<std::string, Tally> players;  // by player name, as designed
    std::map<int, Tally> greedyByMoves;    // moves -2..+2
    Tally greedyFewerTargets;              // targets 10% smaller
    Tally gameGreedy;                      // the real game's greedy player (may be empty)
};

// A level whose difficulty is the greedy player's blind spot rather than the level's: greedy
// wins at least 25 points less than the best of the players built to see further that played
// it (the lookahead, MCTS at any budget), and its losses leave the targets almost untouched
// (under 5% met on average).
bool greedyBlindSpot(const LevelReport& L);

// The lab's players fitted to pass rates a studio observed (level, share of players who
// passed): the players ordered by their mean win rate over those levels make a ladder, a
// strength s between rungs k and k+1 plays each level at the rates interpolated between
// them, and s is the one with the least mean absolute error.
struct Calibration {
    std::vector<std::string> ladder;  // weakest first
    std::vector<double> rungError;    // the mean absolute error of each rung alone
    double strength = 0, error = 1;   // the fit: 0 = ladder[0], 1.5 = half way from [1] to [2]
    int levels = 0;
};
// False with the reason when no level of `observed` was played by two players or more.
bool calibrate(const std::vector<LevelReport>& levels, const std::map<int, double>& observed,
               Calibration& out, std::string& why);
// "LEVEL,RATE" lines (a first line that is not numbers is a header; RATE 0-1 or a percent
// with %); false with "FILE:LINE: ..." otherwise.
bool readPassRates(const std::string& path, std::map<int, double>& out, std::string& error);

std::vector<CheckLine> selfChecks(const std::vector<LevelReport>& levels,
                                  const std::vector<CheckLine>& fixtures);

struct LabMeta {
    std::string command;
    std::map<std::string, int> runsPerPlayer;
    int movesRuns = 0, gameRuns = 0;
    double seconds = 0;
    int jobs = 0;
};

std::string labTable(const std::vector<LevelReport>& levels, const std::vector<CheckLine>& checks,
                     const LabMeta& meta);

// One level in detail (lab --report N): where the lost runs left targets undone, and the
// moves the runs used, won and lost.
struct LevelDetail {
    int level = 0, moves = 0;
    std::string player;
    Tally tally;
    std::array<int, kCells> undone{};  // lost runs in which the cell held something a target wanted
    std::array<bool, kCells> exists{};
    std::map<int, int> winsByMoves, lossesByMoves;  // moves made -> runs
};
// A PNG: the board as a heat map of the undone cells, and the runs by moves used.
bool levelReportPlot(const LevelDetail& d, const std::string& path, std::string& error);

// The win rate by level for greedy and MCTS with their 95% bands, the arcs, the intended
// curve and its band; levels outside the band marked. A PNG.
bool labPlot(const std::vector<LevelReport>& levels, const std::string& path, std::string& error);

}  // namespace levels
