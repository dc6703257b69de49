// The slice table checks itself as the classic lab does: two disjoint seed sets agree, and a
// stroke more to make never raises the win rate; both can fail, on a planted level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/levels/Rng.h"
#include "tools/levels/SlicePlay.h"

namespace {

int draw(levels::Rng& rng, double p, int games) {
    int wins = 0;
    for (int g = 0; g < games; ++g) wins += static_cast<double>(rng.next() >> 11) / 9007199254740992.0 < p;
    return wins;
}

// Forty levels, each played 200 times as the file has it (even and odd runs 100 each) and
// 200 times a stroke easier and harder, every rate 6 points from the next.
std::vector<levels::SliceLevelChecks> honest(levels::Rng& rng) {
    std::vector<levels::SliceLevelChecks> out;
    for (int n = 4; n < 44; ++n) {
        const double p = 0.35 + 0.01 * n;
        levels::SliceLevelChecks c;
        c.level = n;
        c.evenGames = c.oddGames = 100;
        c.evenWins = draw(rng, p, 100);
        c.oddWins = draw(rng, p, 100);
        c.games = 200;
        c.wins = c.evenWins + c.oddWins;
        c.easierGames = c.harderGames = 200;
        c.easierWins = draw(rng, p + 0.06, 200);
        c.harderWins = draw(rng, p - 0.06, 200);
        out.push_back(c);
    }
    return out;
}

const levels::CheckLine* line(const std::vector<levels::CheckLine>& checks, const std::string& start) {
    for (const auto& c : checks)
        if (c.name.rfind(start, 0) == 0) return &c;
    return nullptr;
}

TEST(SliceChecks, PassNoiseAndFailAPlantedLevel) {
    levels::Rng rng(31);
    const auto levels = honest(rng);
    const auto checks = levels::sliceSelfChecks(levels);
    ASSERT_EQ(checks.size(), 2u);
    for (const auto& c : checks) EXPECT_TRUE(c.pass) << c.name << ": " << c.figure;

    // A level that a stroke more makes easier: its harder boards won 30 points more often.
    auto planted = levels;
    planted[20].harderWins = draw(rng, 0.35 + 0.01 * 24 + 0.3, 200);
    const auto fall = levels::sliceSelfChecks(planted);
    const levels::CheckLine* m = line(fall, "a stroke fewer to make never lowers");
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->pass) << m->figure;
    EXPECT_NE(m->figure.find("(level 24 at a stroke more)"), std::string::npos) << m->figure;
    EXPECT_TRUE(line(fall, "two disjoint seed sets")->pass);

    // A table whose halves disagree on one level in five: what the seeds give is not what the
    // level is (a run that depends on what ran before it, say).
    auto apart = levels;
    for (size_t i = 0; i < apart.size(); i += 5) {
        apart[i].evenWins = draw(rng, 0.2, 100);
        apart[i].oddWins = draw(rng, 0.8, 100);
    }
    const auto apartChecks = levels::sliceSelfChecks(apart);
    const levels::CheckLine* r = line(apartChecks, "two disjoint seed sets");
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->pass) << r->figure;
    EXPECT_NE(r->figure.find("first apart level 4"), std::string::npos) << r->figure;
}

TEST(SliceChecks, TheTableWritesThemOnTheShippedLevels) {
    // Two levels a few games each: the table gets its self-checks and the stroke variants are
    // played (steps at a stroke fewer and more for both levels).
    zmtest::TempDir dir("slice-checks");
    std::vector<std::string> args = {"--levels", "5-6", "--runs", "4",         "--checks",
                                     "--jobs",   "2",   "--out",  dir / "t.md"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code =
        levels::slicePlayCommand(static_cast<int>(argv.size()), argv.data(), ZM_SOURCE_DIR "/data");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << out << err;
    EXPECT_NE(out.find("## Self-checks"), std::string::npos) << out;
    EXPECT_NE(out.find("2 of 2 levels"), std::string::npos) << out;
    EXPECT_NE(out.find("falls in 4 steps"), std::string::npos) << out;
}

}  // namespace
