// The skill ladder: named rungs that are the model's players slipping now and then, and the
// fit of the ladder to pass rates a studio observed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/levels/Lab.h"
#include "tools/levels/LabReport.h"
#include "tools/levels/LabRun.h"
#include "tools/levels/LadderPlayers.h"
#include "tools/levels/LevelFileRead.h"
#include "tools/levels/LevelFiles.h"
#include "tools/levels/Rng.h"

namespace {

const std::string kData = std::string(ZM_SOURCE_DIR) + "/data";

const levels::ClassicLevel& shippedLevel(int n) {
    static std::vector<levels::ClassicLevel> file;
    if (file.empty()) {
        std::string error;
        EXPECT_TRUE(levels::readClassicFile(kData + "/" + levels::kClassicFileName, file, error)) << error;
    }
    return file.at(static_cast<size_t>(n - 1));
}

TEST(LabLadder, RungNamesAreReadStrictly) {
    for (const char* good : {"novice", "casual", "skilled", "expert", "slip:0:greedy", "slip:100:random",
                             "slip:15:mcts:20", "slip:5:noisy:0.1"})
        EXPECT_TRUE(levels::knownLabPlayer(good)) << good;
    for (const char* bad : {"slip:", "slip:10", "slip:10:", "slip::greedy", "slip:101:greedy",
                            "slip:-1:greedy", "slip:+5:greedy", "slip: 5:greedy", "slip:5x:greedy",
                            "slip:5:bogus", "slip:5:mcts:9", "slip:5:novice", "Novice", "expert "})
        EXPECT_FALSE(levels::knownLabPlayer(bad)) << bad;
    // The model's own players stay known through the lab's list.
    for (const char* own : {"greedy", "mcts", "mcts:50", "noisy:0.02"})
        EXPECT_TRUE(levels::knownLabPlayer(own));
    EXPECT_EQ(levels::makeLabPlayer("slip:5:bogus", 1), nullptr);
}

bool sameRun(const levels::RunRecord& a, const levels::RunRecord& b) {
    return a.won == b.won && a.failure == b.failure && a.score == b.score && a.movesMade == b.movesMade &&
           a.frames == b.frames;
}

TEST(LabLadder, ARungThatNeverSlipsPlaysItsBaseMoveForMove) {
    // The slips draw from a stream of their own: without slips the base player's own draws
    // (the lookahead's refills) are untouched, so every run is the base player's run.
    int differs = 0;
    for (int r = 0; r < 4; ++r) {
        const uint64_t seed = levels::runSeed(21, "ladder", 0, r);
        for (const char* base : {"greedy", "lookahead"}) {
            const auto plain = levels::playModel(shippedLevel(21), base, seed);
            const auto never = levels::playModel(shippedLevel(21), std::string("slip:0:") + base, seed);
            EXPECT_TRUE(sameRun(plain, never)) << base << " run " << r;
        }
        const auto always = levels::playModel(shippedLevel(21), "slip:100:greedy", seed);
        differs += !sameRun(levels::playModel(shippedLevel(21), "greedy", seed), always);
    }
    EXPECT_GT(differs, 0) << "a player that always slips is not the greedy player";
}

TEST(LabLadder, TheNamedRungsComeInOrderOnALevel) {
    // Level 20, a wall, is won by the greedy player about 2 runs in 3; slipping on 3 moves in 5
    // costs nearly half of them. The expert is the search and too slow here: the lab's
    // self-check orders all four on every level of its table.
    auto wins = [](const std::string& player, int runs) {
        int n = 0;
        for (int r = 0; r < runs; ++r)
            n += levels::playModel(shippedLevel(20), player, levels::runSeed(20, player, 0, r)).won;
        return n;
    };
    const int novice = wins("novice", 80), casual = wins("casual", 80), skilled = wins("skilled", 40);
    EXPECT_LT(novice + 8, casual) << novice << " vs " << casual;
    EXPECT_LE(casual / 80.0, skilled / 40.0 + 0.1) << casual << " of 80 vs " << skilled << " of 40";
}

// `wins` of `runs` drawn at rate p.
levels::Tally drawn(levels::Rng& rng, double p, int runs) {
    levels::Tally t;
    for (int r = 0; r < runs; ++r) {
        levels::RunRecord rec;
        rec.won = static_cast<double>(rng.next() >> 11) / 9007199254740992.0 < p ? 1 : 0;
        rec.movesMade = 10;
        t.add(rec);
    }
    return t;
}

TEST(LabLadder, CalibrationRecoversTheRungSyntheticPlayersWereDrawnFrom) {
    // Four rungs on 40 levels, about 20 points apart on each, as the shipped ladder is; the lab
    // measured each with 200 runs. A studio's pass rates are 300 players a level drawn from one
    // rung's true rates (fresh draws, not the lab's): the fit must name that rung, and its mean
    // absolute error be the sampling noise (about 3 points), well under the 20 to a neighbour.
    const std::vector<std::string> rungs = {"novice", "casual", "skilled", "expert"};
    auto truth = [](int level, size_t rung) {
        return 0.12 + 0.2 * static_cast<double>(rung) + 0.01 * ((level * 7) % 10);
    };
    levels::Rng rng(2027);
    std::vector<levels::LevelReport> reports;
    for (int n = 1; n <= 40; ++n) {
        levels::LevelReport L;
        L.level = n;
        for (size_t k = 0; k < rungs.size(); ++k) L.players[rungs[k]] = drawn(rng, truth(n, k), 200);
        reports.push_back(L);
    }
    for (size_t k = 0; k < rungs.size(); ++k) {
        std::map<int, double> observed;
        for (int n = 1; n <= 40; ++n) observed[n] = drawn(rng, truth(n, k), 300).rate();
        levels::Calibration cal;
        std::string why;
        ASSERT_TRUE(levels::calibrate(reports, observed, cal, why)) << why;
        ASSERT_EQ(cal.ladder, rungs);
        EXPECT_NEAR(cal.strength, static_cast<double>(k), 0.25) << rungs[k];
        EXPECT_LT(cal.error, 0.05) << rungs[k];
        for (size_t j = 0; j < rungs.size(); ++j)
            if (j != k) {
                EXPECT_GT(cal.rungError[j], cal.rungError[k] + 0.1) << rungs[k] << " against " << rungs[j];
            }
    }
}

TEST(LabLadder, TheTableChecksTheRungsOrderAndCountsWhereEachGrades) {
    // Twenty levels where the rungs come in order, 20 points apart; the expert always wins.
    levels::Rng rng(7);
    std::vector<levels::LevelReport> reports;
    for (int n = 1; n <= 20; ++n) {
        levels::LevelReport L;
        L.level = n;
        L.arc = "basics";
        L.players["novice"] = drawn(rng, 0.3, 200);
        L.players["casual"] = drawn(rng, 0.5, 200);
        L.players["skilled"] = drawn(rng, 0.7, 200);
        L.players["expert"] = drawn(rng, 1.0, 200);
        reports.push_back(L);
    }
    auto rungLine = [](const std::vector<levels::CheckLine>& checks) -> const levels::CheckLine* {
        for (const auto& c : checks)
            if (c.name.rfind("novice <= casual <= skilled <= expert", 0) == 0) return &c;
        return nullptr;
    };
    const auto checks = levels::selfChecks(reports, {});
    ASSERT_NE(rungLine(checks), nullptr);
    EXPECT_TRUE(rungLine(checks)->pass) << rungLine(checks)->figure;
    // A casual rung set stronger than the skilled one on one level in ten fails the check.
    auto planted = reports;
    planted[3].players["casual"] = drawn(rng, 0.9, 200);
    planted[11].players["casual"] = drawn(rng, 0.9, 200);
    const auto plantedChecks = levels::selfChecks(planted, {});
    const levels::CheckLine* c = rungLine(plantedChecks);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->pass) << c->figure;
    EXPECT_NE(c->figure.find("first out of order level 4:"), std::string::npos) << c->figure;

    const std::string table = levels::labTable(reports, checks, {});
    EXPECT_NE(table.find("**novice** (`slip:60:greedy`)"), std::string::npos);
    EXPECT_NE(table.find("| levels won 100% | 0 | 0 | 0 | 20 |"), std::string::npos) << table;
    EXPECT_NE(table.find("| levels between 10% and 90% | 20 | 20 | 20 | 0 |"), std::string::npos) << table;
    // A table without the rungs says nothing of them.
    for (auto& L : reports) {
        L.players = {{"greedy", L.players.at("casual")}, {"lookahead", L.players.at("skilled")}};
    }
    const std::string plain = levels::labTable(reports, levels::selfChecks(reports, {}), {});
    EXPECT_EQ(plain.find("levels won 100%"), std::string::npos);
    EXPECT_EQ(plain.find("named rungs"), std::string::npos);
}

TEST(LabLadder, CalibrateOnTheCommandLineNamesTheRungThePassRatesCameFrom) {
    // Pass rates of players made as the novice rung plays, on seeds of their own; the lab
    // then plays its ladder on its seeds and fits it to them.
    zmtest::TempDir dir("ladder-calibrate");
    std::ostringstream csv;
    csv << "level,rate\n";
    for (int n = 20; n <= 25; ++n) {
        int wins = 0;
        for (int r = 0; r < 60; ++r)
            wins += levels::playModel(shippedLevel(n), "novice", levels::runSeed(n, "studio", 0, r)).won;
        csv << n << "," << wins / 60.0 << "\n";
    }
    std::vector<std::string> args = {"--levels",     "20-25",
                                     "--players",    "random=60,novice=60,greedy=60",
                                     "--moves-runs", "1",
                                     "--jobs",       "2",
                                     "--calibrate",  dir.write("observed.csv", csv.str()),
                                     "--out",        dir / "lab.md"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    const int code = levels::labCommand(static_cast<int>(argv.size()), argv.data(), kData);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;
    const size_t at = out.find("(strength ");
    ASSERT_NE(at, std::string::npos) << out;
    const double strength = std::stod(out.substr(at + 10));
    EXPECT_NEAR(strength, 1.0, 0.49) << out;  // random, novice, greedy: the nearest rung is the novice, 1
    EXPECT_NE(out.find("mean absolute error"), std::string::npos) << out;
}

}  // namespace
