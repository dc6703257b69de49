// The level lab: its statistics, its worker processes, its player in the real game, the
// board model against the real game on a board full of specials and obstacles, and the
// fixture levels whose answers are known.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/Affinity.h"
#include "support/TempDir.h"
#include "tools/levels/BoardModel.h"
#include "tools/levels/ClassicDesign.h"
#include "tools/levels/Fidelity.h"
#include "tools/levels/GamePlayer.h"
#include "tools/levels/Jobs.h"
#include "tools/levels/LabFixtures.h"
#include "tools/levels/LabReport.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/LabStats.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/ModelPlayers.h"

namespace {

TEST(LabStats, WilsonIntervalsHoldAtTheEdgesAndInTheMiddle) {
    struct Case {
        int wins, runs;
        double low, high;
    };
    // Reference values of the 95% Wilson score interval.
    const std::vector<Case> cases = {
        {0, 10, 0.0, 0.2775},    {10, 10, 0.7225, 1.0},       {5, 10, 0.2366, 0.7634},
        {1, 20, 0.0089, 0.2361}, {500, 1000, 0.4691, 0.5309},
    };
    for (const Case& c : cases) {
        const levels::Interval ci = levels::wilson(c.wins, c.runs);
        EXPECT_NEAR(ci.low, c.low, 5e-4) << c.wins << "/" << c.runs;
        EXPECT_NEAR(ci.high, c.high, 5e-4) << c.wins << "/" << c.runs;
    }
    const levels::Interval none = levels::wilson(0, 0);
    EXPECT_EQ(none.low, 0.0);
    EXPECT_EQ(none.high, 1.0);
    // The 99% interval is wider than the 95% one.
    EXPECT_LT(levels::wilson(50, 100, 2.576).low, levels::wilson(50, 100).low);
}

TEST(LabStats, PercentilesAndRankCorrelation) {
    std::vector<double> v;
    for (int i = 10; i >= 1; --i) v.push_back(i);
    EXPECT_EQ(levels::percentile(v, 0.1), 1);
    EXPECT_EQ(levels::percentile(v, 0.5), 5);
    EXPECT_EQ(levels::percentile(v, 0.9), 9);
    EXPECT_EQ(levels::percentile({}, 0.5), 0);
    const std::vector<double> a = {1, 2, 3, 4, 5};
    EXPECT_DOUBLE_EQ(levels::spearman(a, a), 1.0);
    EXPECT_DOUBLE_EQ(levels::spearman(a, {5, 4, 3, 2, 1}), -1.0);
    // Ties share their mean rank: ranks 1, 2.5, 2.5, 4 against 1, 2, 3, 4.
    EXPECT_EQ(levels::ranks({1, 2, 2, 3}), (std::vector<double>{1, 2.5, 2.5, 4}));
    EXPECT_NEAR(levels::spearman({1, 2, 2, 3}, {1, 2, 3, 4}), 0.9487, 1e-4);
    EXPECT_EQ(levels::spearman({1, 1, 1}, {1, 2, 3}), 0.0);  // no spread
}

TEST(LabJobs, ResultsComeBackInTaskOrderAndADeadWorkerIsAnError) {
    auto work = [](int i) { return std::to_string(i * i) + "/" + std::to_string(getpid() > 0); };
    std::string error;
    levels::JobsOptions one, three;
    one.progress = three.progress = false;
    three.jobs = 3;
    const auto a = levels::runJobs(40, work, one, error);
    ASSERT_TRUE(error.empty()) << error;
    const auto b = levels::runJobs(40, work, three, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(a, b);
    EXPECT_EQ(b[7], "49/1");
    // A worker that dies on a task is reported, and the run does not hang or pass.
    const auto c = levels::runJobs(
        10,
        [](int i) {
            if (i == 6) ::_exit(9);
            return std::string("ok");
        },
        three, error);
    EXPECT_FALSE(error.empty());
    int jobs = 0;
    EXPECT_FALSE(levels::parseJobs("0", jobs));
    EXPECT_FALSE(levels::parseJobs("8x", jobs));
    EXPECT_TRUE(levels::parseJobs("8", jobs));
    EXPECT_EQ(jobs, 8);
}

// --jobs defaults to the processors the run may use: under `taskset -c 0-3` a lab starts
// four workers, not one for every processor of the machine.
TEST(Jobs, TheDefaultFollowsTheAffinityMask) {
    zmtest::TwoProcessors two;
    if (!two.narrowed()) GTEST_SKIP() << "one processor: nothing to narrow";
    const int narrowed = levels::processorCount();
    const int all = two.restore();
    EXPECT_EQ(narrowed, 2);
    EXPECT_EQ(levels::processorCount(), all);
}

// A board with every special and obstacle the classic rules know, no line standing: kinds
// follow (row + 2 column) mod 5, so no two neighbours are equal, and the specials sit side by
// side so that the swaps between them are on offer from the start.
levels::ClassicLevel specialsBoard() {
    levels::ClassicLevel L;
    L.number = 1;
    L.arc = "test";
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 7; ++c) {
            const size_t cell = static_cast<size_t>(levels::cellOf(r, c));
            L.code[cell] = (r + 2 * c) % 5 + 1;
            L.cube[cell] = 0;
        }
    auto at = [&](int r, int c) -> int& { return L.code[static_cast<size_t>(levels::cellOf(r, c))]; };
    auto kindAt = [&](int r, int c) { return (r + 2 * c) % 5 + 1; };
    at(3, 2) = 7;                  // a rainbow
    at(5, 1) = 10 + kindAt(5, 1);  // a stripe across ...
    at(5, 2) = 20 + kindAt(5, 2);  // ... beside a stripe down
    at(6, 4) = 30 + kindAt(6, 4);  // thunder ...
    at(6, 5) = 10 + kindAt(6, 5);  // ... beside a stripe
    at(1, 5) = -1;                 // wood
    at(2, 5) = -2;                 // big wood
    at(0, 0) = 99;                 // a key over a portal
    L.cube[static_cast<size_t>(levels::cellOf(7, 0))] = levels::kCubePortal;
    for (int c = 1; c <= 3; ++c) L.cube[static_cast<size_t>(levels::cellOf(7, c))] = levels::kCubeIce;
    L.cube[static_cast<size_t>(levels::cellOf(7, 4))] = levels::kCubeDoubleIce;
    L.cube[static_cast<size_t>(levels::cellOf(4, 6))] = levels::kCubeDoubleIce;
    L.targets = {1, 30, 20, 5};
    L.moves = 10;
    L.scores = {100, 200, 300};
    L.bomb = 6;
    L.lock = 5;
    return L;
}

// The real game's swaps on that board, specials first, each replayed on the model.
TEST(LabModel, EveryMoveOnABoardOfSpecialsReplaysIdenticallyOnTheModel) {
    zmtest::TempDir dir("lab-specials");
    const levels::ClassicLevel level = specialsBoard();
    levels::GameOptions options;
    options.levelFile = dir.write("LevelOfClassic.plist", levels::classicFileText({level}));
    levels::GamePlayer game(std::string(ZM_SOURCE_DIR) + "/data", ZM_TEST_ASSET_DIR);
    int samples = 0, specialSwaps = 0, spentNoMove = 0;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        std::vector<levels::GameSample> got;
        // The swap the board rates highest: a rainbow or two specials (6) before a line.
        const levels::GameRun run = game.play(
            level, seed,
            [](const levels::BoardModel& b, int attempt) {
                levels::Swap best;
                int bestResult = 0;
                for (const levels::Swap& s : b.acceptedSwaps())
                    if (b.swapResult(s.a, s.b) > bestResult) best = s, bestResult = b.swapResult(s.a, s.b);
                return attempt == 0 ? best : levels::greedyChoice(b, attempt);
            },
            options, &got);
        EXPECT_EQ(run.failure, levels::PlayFailure::None) << levels::failureName(run.failure);
        for (const levels::GameSample& s : got) {
            ++samples;
            levels::FidelityTally t;
            const auto diffs = levels::replaySample(s, level, t);
            EXPECT_TRUE(diffs.empty()) << levels::describeCase(s, diffs);
            EXPECT_EQ(t.scriptShort, 0) << "level " << s.level << " frame " << s.frame;
            levels::BoardModel before;
            std::string error;
            ASSERT_TRUE(levels::BoardModel::fromDump(s.before, level, s.frame, s.startFrame, s.reshuffleFrame,
                                                     before, error))
                << error;
            if (before.swapResult(s.swap.a, s.swap.b) == 6) {
                ++specialSwaps;
                // A rainbow or two specials spend no move, and the player still counts the swap taken.
                EXPECT_TRUE(s.accepted);
                if (s.before.at("m_nMoves") == s.after.at("m_nMoves")) ++spentNoMove;
            }
        }
    }
    EXPECT_GT(samples, 10);
    EXPECT_GE(specialSwaps, 3);
    EXPECT_GE(spentNoMove, 3);
}

TEST(LabModel, TheFixtureLevelsHaveTheirKnownAnswers) {
    const auto fixtures = levels::labFixtures();
    ASSERT_EQ(fixtures.size(), 3u);
    auto wins = [](const levels::ClassicLevel& L, const std::string& player, int runs) {
        int won = 0;
        for (int r = 0; r < runs; ++r) {
            const levels::RunRecord rec = levels::playModel(L, player, levels::runSeed(1, player, 0, r));
            EXPECT_EQ(rec.failure, 0) << player << " run " << r;
            won += rec.won;
        }
        return won;
    };
    EXPECT_EQ(wins(fixtures[0].level, "random", 20), 20);  // trivial
    EXPECT_EQ(wins(fixtures[0].level, "greedy", 20), 20);
    EXPECT_EQ(wins(fixtures[1].level, "random", 20), 0);  // impossible
    EXPECT_EQ(wins(fixtures[1].level, "greedy", 20), 0);
    EXPECT_LE(wins(fixtures[2].level, "greedy", 40), 8);  // planning: greedy mostly fails ...
    EXPECT_GE(wins(fixtures[2].level, "mcts", 4), 4);     // ... and MCTS plans the rainbow
}

TEST(LabReport, TheIntendedCurveAndTheTallies) {
    // 90% at level 1 falling to 50% at 260, walls 20 points lower, lessons at 90%.
    EXPECT_NEAR(levels::intendedBand(8).centre, 0.9 - 0.4 * 7 / 259, 1e-9);
    EXPECT_FALSE(levels::teaches(8));
    EXPECT_NEAR(levels::intendedBand(260).centre, 0.3, 1e-9);
    EXPECT_NEAR(levels::intendedBand(259).high, 0.6 + 0.4 / 259, 1e-9);
    EXPECT_TRUE(levels::teaches(1));
    EXPECT_NEAR(levels::intendedBand(1).centre, 0.9, 1e-9);
    levels::Tally t;
    levels::RunRecord win, loss, near, failed;
    win.won = 1;
    win.movesLeft = 4;
    win.stars = 3;
    loss.progress = 0.5f;
    near.progress = 0.95f;
    failed.failure = static_cast<int32_t>(levels::PlayFailure::TooManySwipes);
    for (const auto& r : {win, loss, near, failed}) t.add(r);
    EXPECT_EQ(t.runs, 4);
    EXPECT_EQ(t.wins, 1);
    EXPECT_EQ(t.failures, 1);  // a player failure is neither a win nor a loss
    EXPECT_EQ(t.losses, 2);
    EXPECT_EQ(t.nearMisses, 1);
    EXPECT_NEAR(t.lossProgress / t.losses, 0.725, 1e-6);
    EXPECT_EQ(t.movesLeft, std::vector<double>{4});
}

}  // namespace
