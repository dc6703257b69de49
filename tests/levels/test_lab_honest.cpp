// The lab's verdicts can fail, and fail only where they should: the monotone check on
// independent samples, the fidelity threshold set from the measured clean rate, and the
// refit's seeds kept apart from the ones the table reports.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/Fidelity.h"
#include "tools/levels/Lab.h"
#include "tools/levels/LabFixtures.h"
#include "tools/levels/LabReport.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/LabStats.h"
#include "tools/levels/ModelPlayers.h"
#include "tools/levels/Rng.h"

namespace {

TEST(LabStats, NormalQuantilesAndTheTwoProportionTest) {
    struct Case {
        double p, z;
    };
    for (const Case& c :
         std::vector<Case>{{0.5, 0.0}, {0.025, 1.959964}, {0.005, 2.575829}, {1e-6, 4.753424}})
        EXPECT_NEAR(levels::upperNormalQuantile(c.p), c.z, 1e-5) << c.p;
    // 1% over 1,300 steps is each step at 1% / 1300.
    EXPECT_NEAR(levels::familyZ(0.01, 1300), levels::upperNormalQuantile(0.01 / 1300), 1e-12);
    EXPECT_GT(levels::familyZ(0.01, 1300), levels::familyZ(0.01, 13));
    // 60/100 against 40/100: pooled 0.5, standard error sqrt(0.25 * 0.02).
    EXPECT_NEAR(levels::twoProportionZ(60, 100, 40, 100), 0.2 / 0.0707107, 1e-4);
    EXPECT_NEAR(levels::twoProportionZ(40, 100, 60, 100), -0.2 / 0.0707107, 1e-4);
    EXPECT_EQ(levels::twoProportionZ(100, 100, 50, 50), 0.0);  // both all wins: no evidence either way
    EXPECT_EQ(levels::twoProportionZ(3, 0, 1, 10), 0.0);
}

// Wins of `runs` runs at win rate p, drawn from the lab's own generator.
levels::Tally sample(levels::Rng& rng, double p, int runs) {
    levels::Tally t;
    for (int r = 0; r < runs; ++r) {
        levels::RunRecord rec;
        rec.won = rng.below(1000000) < p * 1000000 ? 1 : 0;
        t.add(rec);
    }
    return t;
}

// 260 levels whose win rate does not move with their moves (the hardest case for a
// one-sided test: every step's true difference is 0), each variant an independent sample.
std::vector<levels::LevelReport> flatLevels(levels::Rng& rng, int runs) {
    std::vector<levels::LevelReport> out;
    for (int n = 1; n <= 260; ++n) {
        levels::LevelReport L;
        L.level = n;
        const double p = 0.2 + 0.6 * (n % 7) / 6.0;
        L.players["greedy"] = sample(rng, p, runs);
        for (int d = -2; d <= 2; ++d) L.greedyByMoves[d] = sample(rng, p, runs);
        L.greedyFewerTargets = sample(rng, p, runs);
        out.push_back(L);
    }
    return out;
}

const levels::CheckLine* monotoneLine(const std::vector<levels::CheckLine>& lines) {
    for (const auto& c : lines)
        if (c.name.rfind("one more move", 0) == 0) return &c;
    return nullptr;
}

TEST(LabChecks, TheMonotoneCheckPassesNoiseAndFailsAPlantedFall) {
    levels::Rng rng(20270104);
    // Noise alone: 1,300 steps between independent samples of equal rates. A threshold of 2
    // standard errors per step would see some 30 falls here.
    auto flat = flatLevels(rng, 500);
    const auto clean = levels::selfChecks(flat, {});
    const levels::CheckLine* c = monotoneLine(clean);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->pass) << c->figure;
    EXPECT_NE(c->figure.find("0 falls in 1300 steps"), std::string::npos) << c->figure;

    // A level planted to lose more often with one move more: 60% at its moves, 45% with one more.
    auto planted = flat;
    planted[52].greedyByMoves[0] = sample(rng, 0.60, 500);
    planted[52].greedyByMoves[1] = sample(rng, 0.45, 500);
    const auto fell = levels::selfChecks(planted, {});
    const levels::CheckLine* p = monotoneLine(fell);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->pass) << p->figure;
    EXPECT_NE(p->figure.find("1 falls"), std::string::npos) << p->figure;
    EXPECT_NE(p->figure.find("level 53 at 1 moves"), std::string::npos) << p->figure;

    // And one whose smaller targets are harder.
    auto targets = flat;
    targets[9].players["greedy"] = sample(rng, 0.7, 500);
    targets[9].greedyFewerTargets = sample(rng, 0.5, 500);
    const auto harder = levels::selfChecks(targets, {});
    const levels::CheckLine* q = monotoneLine(harder);
    ASSERT_NE(q, nullptr);
    EXPECT_FALSE(q->pass) << q->figure;
    EXPECT_NE(q->figure.find("level 10 with 10% fewer targets"), std::string::npos) << q->figure;
}

TEST(LabChecks, FidelityHoldsOnTheCleanRateAndFailsAChangedRule) {
    struct Case {
        int identical, samples;
        bool holds;
        int runs = 0, failures = 0;
        double minShare = levels::kFidelityMinShare;
    };
    // Measured: the clean model and game (1 differing move of 122,130), the cascade bonus
    // capped one step lower in the game alone (259 of 122,140), a sample of 91%, no sample.
    // Then samples that compared too little to say anything: a few dozen moves all alike,
    // and every game run a player failure however alike its moves were.
    const std::vector<Case> cases = {
        {122129, 122130, true, 8000, 0},
        {100000, 100000, true},
        {121881, 122140, false},
        {91000, 100000, false},
        {0, 0, false},
        {99, 100, false},
        {30, 30, false, 2, 0},
        {9999, 9999, false},
        {10000, 10000, true, 700, 3},
        {20000, 20000, false, 40, 40},
        {200, 200, true, 20, 0, 0.995},
        {199, 199, false, 20, 0, 0.995},
        {5, 5, false, 1, 0, 1.0},
    };
    for (const Case& c : cases) {
        levels::FidelityTally t;
        t.identical = c.identical;
        t.samples = c.samples;
        t.runs = c.runs;
        t.failures = c.failures;
        const std::string why = levels::fidelityShortfall(t, c.minShare);
        EXPECT_EQ(why.empty(), c.holds) << c.identical << " of " << c.samples << ": " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
        if (c.failures && c.failures == c.runs) {
            EXPECT_NE(why.find("every game run was a player failure"), std::string::npos) << why;
        }
    }
    EXPECT_EQ(levels::fidelityMinSamples(levels::kFidelityMinShare), 10000);
}

TEST(LabSeeds, TheRefitTunesOnSeedsTheTableNeverReports) {
    // The table's greedy runs (1,000 a level), and the refit's (its final measure plays 1,600)
    // on its own seeds and on the player's plain ones (the gate's, and what earlier refits
    // tuned on).
    const std::string table = levels::tableSeedName("greedy");
    for (int level : {1, 31, 260}) {
        std::set<uint64_t> seeds;
        for (int r = 0; r < 1000; ++r) seeds.insert(levels::runSeed(level, table, 0, r));
        for (int r = 0; r < 1600; ++r) {
            EXPECT_EQ(seeds.count(levels::runSeed(level, levels::kRefitSeedName, 0, r)), 0u)
                << level << " " << r;
            EXPECT_EQ(seeds.count(levels::runSeed(level, "greedy", 0, r)), 0u) << level << " " << r;
        }
        // A move variant's runs are not the file's either.
        for (int d : {-2, -1, 1, 2}) EXPECT_EQ(seeds.count(levels::runSeed(level, table, d, 0)), 0u);
    }
}

// A tally of `wins` of `runs`, the losses meeting `progress` of the targets each.
levels::Tally tally(int wins, int runs, float progress = 0.5f) {
    levels::Tally t;
    for (int r = 0; r < runs; ++r) {
        levels::RunRecord rec;
        rec.won = r < wins ? 1 : 0;
        rec.progress = progress;
        rec.movesMade = 10 + r % 7;
        t.add(rec);
    }
    return t;
}

TEST(LabLadder, CalibrationFindsTheStrengthSyntheticPassRatesWereMadeAt) {
    // Three players on 30 levels: weak, middle and strong, their rates apart on every level.
    std::vector<levels::LevelReport> reports;
    for (int n = 1; n <= 30; ++n) {
        levels::LevelReport L;
        L.level = n;
        const int base = 10 + n;  // of 100
        L.players["random"] = tally(base, 100);
        L.players["greedy"] = tally(base + 30, 100);
        L.players["mcts"] = tally(base + 55, 100);
        L.players["greedy/odd"] = tally(0, 50);  // halves of the seeds are no rung
        reports.push_back(L);
    }
    struct Case {
        double strength;  // what the synthetic players are made at
        double noise;     // points added and taken on alternate levels
    };
    for (const Case& c : std::vector<Case>{{1.0, 0}, {1.5, 0}, {0.3, 0}, {1.8, 2}}) {
        std::map<int, double> observed;
        for (const auto& L : reports) {
            const double r = L.players.at("random").rate(), g = L.players.at("greedy").rate(),
                         m = L.players.at("mcts").rate();
            const double at = c.strength <= 1 ? r + c.strength * (g - r) : g + (c.strength - 1) * (m - g);
            observed[L.level] = at + (L.level % 2 ? c.noise : -c.noise) / 100;
        }
        levels::Calibration cal;
        std::string why;
        ASSERT_TRUE(levels::calibrate(reports, observed, cal, why)) << why;
        EXPECT_EQ(cal.ladder, (std::vector<std::string>{"random", "greedy", "mcts"}));
        EXPECT_EQ(cal.levels, 30);
        // With noise the error is as low anywhere the fit stays within the noise of the truth:
        // 2 points of the 25 between greedy and MCTS is 0.08 of a rung.
        EXPECT_NEAR(cal.strength, c.strength, 0.011 + c.noise / 25) << c.strength;
        EXPECT_NEAR(cal.error, c.noise / 100, 1e-9) << c.strength;
    }
    // Levels nobody played, or played by one player, cannot calibrate.
    levels::Calibration cal;
    std::string why;
    EXPECT_FALSE(levels::calibrate(reports, {{400, 0.5}}, cal, why));
    std::vector<levels::LevelReport> one(1);
    one[0].level = 1;
    one[0].players["greedy"] = tally(5, 10);
    EXPECT_FALSE(levels::calibrate(one, {{1, 0.5}}, cal, why));
}

TEST(LabLadder, TheSearchBudgetIsARungOfItsOwn) {
    for (const char* good : {"mcts", "mcts:10", "mcts:50", "mcts:5000"})
        EXPECT_TRUE(levels::knownPlayer(good)) << good;
    for (const char* bad : {"mcts:", "mcts:9", "mcts:5001", "mcts:50x", "mcts50"})
        EXPECT_FALSE(levels::knownPlayer(bad)) << bad;
    // A bigger budget plans better: on the fixture that rewards planning, 20 playouts win less
    // often than 200.
    const auto fixtures = levels::labFixtures();
    int few = 0, many = 0;
    for (int r = 0; r < 6; ++r) {
        few += levels::playModel(fixtures[2].level, "mcts:10", levels::runSeed(1, "mcts", 0, r)).won;
        many += levels::playModel(fixtures[2].level, "mcts", levels::runSeed(1, "mcts", 0, r)).won;
    }
    EXPECT_LT(few, many);
}

TEST(LabLadder, PassRatesAreReadStrictly) {
    zmtest::TempDir dir("pass-rates");
    std::map<int, double> rates;
    std::string error;
    ASSERT_TRUE(
        levels::readPassRates(dir.write("ok.csv", "level,rate\n3,0.25\n7,40%\r\n# note\n"), rates, error))
        << error;
    EXPECT_EQ(rates, (std::map<int, double>{{3, 0.25}, {7, 0.4}}));
    for (const char* bad :
         {"3,1.5\n", "3,0.5\n3,0.6\n", "x,0.5\n4,0.1\nx,1\n", "3\n", "0,0.5\n", "3,-1%\n", "3,nan\n", ""}) {
        EXPECT_FALSE(levels::readPassRates(dir.write("bad.csv", bad), rates, error)) << bad;
        EXPECT_NE(error.find("bad.csv"), std::string::npos) << error;
    }
}

TEST(LabLadder, ABlindSpotIsGreedyFarBelowTheOthersWithNoProgress) {
    levels::LevelReport L;
    L.players["greedy"] = tally(20, 100, 0.0f);
    L.players["random"] = tally(5, 100, 0.0f);
    L.players["lookahead"] = tally(80, 100);
    L.players["mcts"] = tally(99, 100);
    L.players["noisy:0.1"] = tally(15, 100);  // a weaker player is no measure of a blind spot
    EXPECT_TRUE(levels::greedyBlindSpot(L));
    levels::LevelReport progress = L;  // greedy's losses get somewhere: a hard level
    progress.players["greedy"] = tally(20, 100, 0.6f);
    EXPECT_FALSE(levels::greedyBlindSpot(progress));
    levels::LevelReport close = L;  // the best of them not far above
    close.players["lookahead"] = tally(40, 100);
    close.players["mcts"] = tally(44, 100);
    EXPECT_FALSE(levels::greedyBlindSpot(close));
    levels::LevelReport oneAbove = L;  // the search alone sees it
    oneAbove.players["lookahead"] = tally(30, 100);
    EXPECT_TRUE(levels::greedyBlindSpot(oneAbove));
    levels::LevelReport alone;  // nobody to compare with but the random player
    alone.players["greedy"] = L.players["greedy"];
    alone.players["random"] = L.players["random"];
    EXPECT_FALSE(levels::greedyBlindSpot(alone));
}

}  // namespace

namespace {

// The per-level report marks, for a lost run, the cells that still hold what its targets want.
TEST(LabReportLevel, ALostRunMarksTheCellsItsTargetsStillWant) {
    levels::ClassicLevel L = levels::buildClassicLevel(levels::recipeFor(1));
    int iced = 0;
    for (int c = 0; c < levels::kCols; ++c) {
        const int cell = levels::cellOf(levels::kRows - 1, c);
        if (!L.exists(cell)) continue;
        L.cube[static_cast<size_t>(cell)] = levels::kCubeIce;
        ++iced;
    }
    ASSERT_GE(iced, 5);
    L.targets = {levels::kTargetIce, iced};
    L.moves = 1;  // one move cannot break the whole row
    levels::ClassicLevel easy = L;
    easy.moves = 60;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        std::array<uint8_t, levels::kCells> undone{};
        const levels::RunRecord lost = levels::playModel(L, "greedy", seed, &undone);
        ASSERT_EQ(lost.failure, 0);
        ASSERT_EQ(lost.won, 0);
        int marked = 0;
        for (int cell = 0; cell < levels::kCells; ++cell) {
            if (!undone[static_cast<size_t>(cell)]) continue;
            EXPECT_EQ(levels::rowOf(cell), levels::kRows - 1) << "cell " << cell << " has no ice to break";
            ++marked;
        }
        EXPECT_GE(marked, iced - 3) << "one move breaks at most a line of the row";
        // A run that wins leaves nothing marked.
        const levels::RunRecord won = levels::playModel(easy, "greedy", seed, &undone);
        EXPECT_EQ(won.won, 1);
        for (uint8_t u : undone) EXPECT_EQ(u, 0);
    }
}

TEST(LabReportLevel, TheReportIsAPictureOfTheLevel) {
    zmtest::TempDir dir("lab-report");
    std::vector<std::string> args = {"--report", "53", "--runs",       "30",
                                     "--jobs",   "2",  "--report-out", dir / "53.png"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    ASSERT_EQ(
        levels::labCommand(static_cast<int>(argv.size()), argv.data(), std::string(ZM_SOURCE_DIR) + "/data"),
        0);
    std::ifstream png(dir / "53.png", std::ios::binary);
    std::string head(8, '\0');
    png.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
    args[1] = "261";
    argv.clear();
    for (std::string& a : args) argv.push_back(a.data());
    EXPECT_EQ(
        levels::labCommand(static_cast<int>(argv.size()), argv.data(), std::string(ZM_SOURCE_DIR) + "/data"),
        2);
}

}  // namespace
