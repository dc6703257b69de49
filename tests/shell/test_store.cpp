// The classic progress store: what a launch reads, what a won level stores and unlocks,
// medals and their leaderboard uploads, record scores, moving between levels, the
// outcome counter and the tip counters. Every stored value is checked after a relaunch
// as well, so a change that is not flushed fails the test.
#include <gtest/gtest.h>

#include "shell/test_store_support.h"

namespace zmtest {
namespace {

using Store = StoreFixture;

// Nothing is seeded, so every value checked here is what a store falls back on when its key is
// absent.
TEST_F(Store, FreshInstallStartsAtLevelOneWithEverythingOn) {
    launch();
    EXPECT_EQ(gs()->GetModeOfCurrent(), 1);
    EXPECT_EQ(gs()->GetLevelOfCurrent(), 1);
    EXPECT_EQ(gs()->GetCurrentGlodMedals(), 0);
    EXPECT_EQ(gs()->GetLevelRecordScore(), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(gs()->GetIsTipShow(i), 3) << "tip " << i;
    EXPECT_TRUE(gs()->GetBacakMusicFlagOfGame());
    EXPECT_TRUE(gs()->GetSoundFlagOfGame());
    EXPECT_EQ(gs()->GetSiginFlag(), 1);
    EXPECT_TRUE(gs()->GetRelifeFlag());
    EXPECT_EQ(gs()->GetFailType(), 1);
    EXPECT_EQ(gs()->GetChance(), 0);
    // A launch with no medals uploads nothing, while one that loads a count above zero sends it,
    // as the next tests show.
    EXPECT_TRUE(uploads().empty());
    // Loading reads; it writes nothing.
    EXPECT_TRUE(kv().allKeys().empty());
    // The slice store came up with it.
    EXPECT_EQ(gd()->GetModeOfCurrent(), 1);
    EXPECT_EQ(gd()->GetLevelOfCurrent(), 1);
}

// Tip_3 is deliberately left unseeded. It must read as the default 3, while the 0 stored for Tip_5
// must stay 0 and not be mistaken for an absent key.
TEST_F(Store, LaunchReadsProgressAndUploadsTheMedals) {
    seed("Mode1_Level", 12);
    seed("Mode1_Stars", 4);
    seed("Tip_0", 1);
    seed("Tip_5", 0);
    launch();
    EXPECT_EQ(gs()->GetLevelOfCurrent(), 12);
    EXPECT_EQ(gs()->GetCurrentGlodMedals(), 4);
    EXPECT_EQ(gs()->GetIsTipShow(0), 1);
    EXPECT_EQ(gs()->GetIsTipShow(3), 3);
    EXPECT_EQ(gs()->GetIsTipShow(5), 0);
    EXPECT_EQ(uploads(), (std::vector<Upload>{{4, 0}}));
}

// Out-of-range values are pulled to the nearest limit as they are read: 100000 medals become 260,
// a tip count of -5 becomes 0 and one of 99 becomes 3. The upload carries the limited medal count,
// not the stored one.
TEST_F(Store, DamagedCountsAreReadAsWhatTheGameCanMean) {
    seed("Mode1_Stars", 100000);
    seed("Tip_0", -5);
    seed("Tip_1", 99);
    launch();
    EXPECT_EQ(gs()->GetCurrentGlodMedals(), 260) << "no more medals than levels";
    EXPECT_EQ(uploads(), (std::vector<Upload>{{260, 0}}));
    EXPECT_EQ(gs()->GetIsTipShow(0), 0);
    EXPECT_EQ(gs()->GetIsTipShow(1), 3);
    EXPECT_EQ(stored("Mode1_Stars"), 100000) << "the stored values are left alone";
}

// relaunch() first asserts that no write is pending, then builds fresh singletons. Each flag is
// moved away from its default beforehand, so reading the default afterwards shows that the change
// did not outlive the process.
TEST_F(Store, SoundSwitchesAndHostSignalsAreBackAfterARelaunch) {
    launch();
    gs()->SetBackMusicFlag(false);
    gs()->SetSoundFlagOfGame(false);
    gs()->SetSiginFlag(0);
    gs()->SetRelifeFlag(false);
    relaunch();
    EXPECT_TRUE(gs()->GetBacakMusicFlagOfGame());
    EXPECT_TRUE(gs()->GetSoundFlagOfGame());
    EXPECT_EQ(gs()->GetSiginFlag(), 1);
    EXPECT_TRUE(gs()->GetRelifeFlag());
}

// Another game on the same store, further on than this one's launch-time view: this
// one's win must not roll its progress back (on disk, where the next launch reads it).
TEST_F(Store, AWinOverAStaleViewKeepsTheFurtherProgressOfAnotherGame) {
    // This launch has to come before the other store writes. It fixes this game's view at level 1
    // with no stars, no medals and no records, which is what makes the view stale below.
    launch();
    {
        // A second store object on the same folder plays the other game. The inner scope ends its
        // life before this game writes, and its flush puts the values on disk first.
        engine::KeyValueStore other;
        ASSERT_TRUE(other.open(dataDir()));
        other.setIntegerForKey("Mode1_Level", 21);
        other.setIntegerForKey("Mode1_Level0_Star", 3);
        other.setIntegerForKey("Mode1_Stars", 5);
        other.setIntegerForKey("Mode1_Level0_Score", 9000);
        other.setIntegerForKey("SliceMode1_TopLevel", 24);
        other.setIntegerForKey("m_RecordTotalScore", 7000);
        ASSERT_TRUE(other.flush());
    }
    // Each call here would store something lower if it trusted the stale view. Level index 0 seems
    // never won, so three stars look like a first medal and would replace the 5 with 1. In the
    // same way 500 would replace 9000, and 100 would replace 7000.
    gs()->setCurrentLevel(0);
    gs()->SetLevelScore(500);
    gs()->setTheRecord();
    gs()->SetLevelStar(3);
    gd()->SetLevelCurrentNum(1);
    gd()->setTheRecord();
    gd()->SetTotalScore(100);
    gd()->SetGameRecord();
    relaunch();
    EXPECT_EQ(stored("Mode1_Level"), 21);
    EXPECT_EQ(stored("Mode1_Level0_Star"), 3);
    EXPECT_EQ(stored("Mode1_Stars"), 5);
    EXPECT_EQ(stored("Mode1_Level0_Score"), 9000);
    EXPECT_EQ(stored("SliceMode1_TopLevel"), 24);
    EXPECT_EQ(stored("m_RecordTotalScore"), 7000);
    // The store read 1 at the first launch, so 21 shows that the new launch picks up the other
    // game's progress.
    EXPECT_EQ(gs()->GetLevelOfCurrent(), 21);
}

TEST_F(Store, WinningLevelOneAgainAndAgain) {
    launch();
    // The current level is a 0-based index, while the unlocked level is counted from 1. Winning
    // index 0 therefore opens level 2.
    gs()->setCurrentLevel(0);

    gs()->SetLevelStar(2);
    EXPECT_EQ(stored("Mode1_Level0_Star"), 2);
    EXPECT_EQ(stored("Mode1_Level"), 2);
    EXPECT_EQ(gs()->GetLevelOfCurrent(), 2);
    // Only three stars make a medal. After two, the medal key has not been written at all, which
    // is why this expects no value instead of 0.
    EXPECT_EQ(stored("Mode1_Stars"), std::nullopt);
    EXPECT_TRUE(uploads().empty());

    // The same stars again change nothing, in memory or on disk.
    const auto keysBefore = kv().allKeys();
    // The key list alone would not reveal a rewritten value, so the pending count and the stored
    // stars are checked as well.
    gs()->SetLevelStar(2);
    EXPECT_EQ(kv().allKeys(), keysBefore);
    EXPECT_EQ(kv().pendingCount(), 0u);
    EXPECT_EQ(stored("Mode1_Level0_Star"), 2);
    EXPECT_EQ(gs()->GetCurrentGlodMedals(), 0);
    EXPECT_EQ(gs()->GetStarOfLevel(), 2);

    // Going from two stars to three adds exactly one medal and uploads the new total. The next
    // level was already open, so the unlocked level stays at 2.
    gs()->SetLevelStar(3);
    EXPECT_EQ(stored("Mode1_Level0_Star"), 3);
    EXPECT_EQ(gs()->GetCurrentGlodMedals(), 1);
    EXPECT_EQ(stored("Mode1_Stars"), 1);
    EXPECT_EQ(uploads(), (std::vector<Upload>{{1, 0}}));
    EXPECT_EQ(stored("Mode1_Level"), 2);

    // A third gold win of the same level is no new medal.
    clearCalls();
    // The recorded host calls were cleared just before this, so any upload found below could only
    // come from this win.
    gs()->SetLevelStar(3);
    EXPECT_EQ(gs()->GetCurrentGlodMedals(), 1);
    EXPECT_TRUE(uploads().empty());

    // relaunch() clears the host's calls before it loads, so the single upload seen afterwards is
    // the one made by the launch itself.
    relaunch();
    EXPECT_EQ(gs()->GetLevelOfCurrent(), 2);
    EXPECT_EQ(gs()->GetCurrentGlodMedals(), 1);
    EXPECT_EQ(uploads(), (std::vector<Upload>{{1, 0}}));
}

struct StarCase {
    const char* name;
    int unlocked;      // stored "Mode1_Level" before the launch
    int level;         // 0-based index of the level won
    int storedStars;   // stars the level held before (0 = never won)
    int stars;         // stars of this win
    int wantUnlocked;  // "Mode1_Level" afterwards
    int wantStars;     // the level's stored stars afterwards
    int wantMedals;    // medals afterwards (2 before)
};

// GoogleTest finds this overload through the argument's namespace and prints the case name on a
// failure, instead of the raw bytes of the struct.
void PrintTo(const StarCase& c, std::ostream* os) {
    *os << c.name;
}

// StoreFixture is a plain fixture without parameters. Adding WithParamInterface is what lets
// TEST_P and GetParam() work on top of it.
class StarRules : public StoreFixture, public ::testing::WithParamInterface<StarCase> {};

TEST_P(StarRules, StoresBetterStarsAndUnlocksTheNextLevelOnce) {
    const StarCase& c = GetParam();
    seed("Mode1_Level", c.unlocked);
    // Every case starts with two medals, so a wanted count of 3 means that this win earned one.
    seed("Mode1_Stars", 2);
    // A level with no earlier stars gets no key at all, just as a level that was never won has
    // none.
    if (c.storedStars != 0) seed("Mode1_Level" + std::to_string(c.level) + "_Star", c.storedStars);
    launch();
    clearCalls();
    gs()->setCurrentLevel(c.level);
    gs()->SetLevelStar(c.stars);
    // The checks come after the relaunch, so they see what reached the disk and not what the
    // singleton remembered.
    relaunch();
    EXPECT_EQ(gs()->GetLevelOfCurrent(), c.wantUnlocked);
    EXPECT_EQ(stored("Mode1_Level" + std::to_string(c.level) + "_Star").value_or(0), c.wantStars);
    EXPECT_EQ(gs()->GetCurrentGlodMedals(), c.wantMedals);
}

// The win of index n opens level n + 2 if that is further than the store already is. On the
// frontier, index 4 with 5 unlocked gives 6. For an old level, index 3 would give 5, which must
// not lower the stored 9.
INSTANTIATE_TEST_SUITE_P(
    Wins, StarRules,
    ::testing::Values(StarCase{"FirstWinOnTheFrontier", 5, 4, 0, 1, 6, 1, 2},
                      StarCase{"FirstGoldOnTheFrontier", 5, 4, 0, 3, 6, 3, 3},
                      StarCase{"ZeroStarWinStoresAndUnlocksNothing", 5, 4, 0, 0, 5, 0, 2},
                      StarCase{"ReplayWithFewerStars", 5, 2, 2, 1, 5, 2, 2},
                      StarCase{"OldLevelImprovedKeepsTheFrontier", 9, 1, 2, 3, 9, 3, 3},
                      StarCase{"OldLevelFirstWonLateKeepsTheFrontier", 9, 3, 0, 2, 9, 2, 2},
                      StarCase{"BetterReplayOfTheLastWonLevel", 6, 4, 1, 2, 6, 2, 2},
                      // A damaged store: a count no win can give is no result at all, so a real
                      // win is recorded and opens the next level.
                      StarCase{"StoredNinetyNineCountsAsNone", 1, 0, 99, 3, 2, 3, 3},
                      StarCase{"StoredNegativeCountsAsNone", 1, 0, -4, 1, 2, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The fresh store starts at level 1, yet the result is 10. The unlocked level follows from the
// index won, 8 + 2, and does not merely go up by one for each win.
TEST_F(Store, AStarKeyIsPerLevel) {
    launch();
    gs()->setCurrentLevel(7);
    gs()->SetLevelStar(3);
    gs()->setCurrentLevel(8);
    gs()->SetLevelStar(1);
    EXPECT_EQ(stored("Mode1_Level7_Star"), 3);
    EXPECT_EQ(stored("Mode1_Level8_Star"), 1);
    EXPECT_EQ(gs()->GetLevelOfCurrent(), 10);
}

struct ScoreCase {
    const char* name;
    // Here and in want, -1 means that the key is absent. Zero cannot serve for that, because it is
    // a possible score.
    int record;  // stored record before, -1 = none
    int score;
    int want;  // stored afterwards, -1 = still none
};

void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << c.name;
}

class ScoreRecords : public StoreFixture, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreRecords, OnlyAHigherScoreReplacesTheRecord) {
    const ScoreCase& c = GetParam();
    if (c.record >= 0) seed("Mode1_Level3_Score", c.record);
    launch();
    gs()->setCurrentLevel(3);
    gs()->SetLevelScore(c.score);
    // The score of the current play is kept as it is, even when it does not beat the record.
    EXPECT_EQ(gs()->GetLevelScore(), c.score);
    relaunch();
    // The new singleton does not know which level was being played. The level must be chosen
    // again, since the record score is that of the current level.
    gs()->setCurrentLevel(3);
    EXPECT_EQ(stored("Mode1_Level3_Score").value_or(-1), c.want);
    EXPECT_EQ(gs()->GetLevelRecordScore(), c.want < 0 ? 0 : c.want);
}

// A zero score on a fresh level writes nothing, because an absent record counts as 0 and only a
// strictly higher score is stored. An equal score likewise leaves the 5000 in place.
INSTANTIATE_TEST_SUITE_P(Scores, ScoreRecords,
                         ::testing::Values(ScoreCase{"FirstScore", -1, 4200, 4200},
                                           ScoreCase{"Lower", 5000, 4200, 5000},
                                           ScoreCase{"Equal", 5000, 5000, 5000},
                                           ScoreCase{"Higher", 5000, 7300, 7300},
                                           ScoreCase{"ZeroOnAFreshLevel", -1, 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Store, ARecordBelongsToItsLevel) {
    launch();
    gs()->setCurrentLevel(0);
    gs()->SetLevelScore(900);
    gs()->setCurrentLevel(1);
    // Changing the level must also change the record that is reported, so the 900 of index 0 may
    // not show up here.
    EXPECT_EQ(gs()->GetLevelRecordScore(), 0);
    gs()->SetLevelScore(100);
    gs()->setCurrentLevel(0);
    EXPECT_EQ(gs()->GetLevelRecordScore(), 900);
}

struct MoveCase {
    const char* name;
    int mode;
    int unlocked;
    int level;
    int delta;
    int wantLevel;
    int wantUnlocked;
    bool written;  // "Mode1_Level" written (the seed is at `unlocked`)
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelMoves : public StoreFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(LevelMoves, MovesTheLevelAndNeverLowersTheUnlockedOne) {
    const MoveCase& c = GetParam();
    seed("Mode1_Level", c.unlocked);
    launch();
    gs()->SetModeOfGame(c.mode);
    gs()->setCurrentLevel(c.level);
    // The argument is a step added to the current level index, not a level number.
    gs()->SetLevelCurrentNum(c.delta);
    EXPECT_EQ(gs()->GetCurrentLevel(), c.wantLevel);
    EXPECT_EQ(gs()->GetLevelOfCurrent(), c.wantUnlocked);
    relaunch();
    EXPECT_EQ(gs()->GetLevelOfCurrent(), c.written ? c.wantUnlocked : c.unlocked);
}

// Past the frontier, index 4 plus 1 gives 5, which is above the unlocked 3 and raises it to 5. A
// step of -1 is accepted, but -2 leaves the index at 3. In mode 2 neither the index nor the
// unlocked level moves.
INSTANTIATE_TEST_SUITE_P(Moves, LevelMoves,
                         ::testing::Values(MoveCase{"NextLevelBehindTheFrontier", 1, 6, 2, 1, 3, 6, false},
                                           MoveCase{"Replay", 1, 6, 2, 0, 2, 6, false},
                                           MoveCase{"NextLevelOnTheFrontier", 1, 6, 5, 1, 6, 6, true},
                                           MoveCase{"NextLevelPastTheFrontier", 1, 3, 4, 1, 5, 5, true},
                                           MoveCase{"OneBack", 1, 6, 3, -1, 2, 6, false},
                                           MoveCase{"FurtherBackIsRefused", 1, 6, 3, -2, 3, 6, false},
                                           MoveCase{"SliceModeLeavesTheClassicLevel", 2, 3, 4, 1, 4, 3,
                                                    false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same call is made in both modes. Mode 2 must leave the key absent, and mode 1 must write it
// and flush it within the call.
TEST_F(Store, SetTheRecordWritesTheUnlockedLevelInTheClassicModeOnly) {
    launch();
    gs()->SetModeOfGame(2);
    gs()->setTheRecord();
    EXPECT_EQ(stored("Mode1_Level"), std::nullopt);
    gs()->SetModeOfGame(1);
    gs()->setTheRecord();
    EXPECT_EQ(stored("Mode1_Level"), 1);
    EXPECT_EQ(kv().pendingCount(), 0u);
}

struct ChanceCase {
    const char* name;
    std::vector<int> calls;
    int wantChance;
    bool wantRelife;  // the revive flag is cleared before the calls
};

void PrintTo(const ChanceCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayChance : public StoreFixture, public ::testing::WithParamInterface<ChanceCase> {};

TEST_P(PlayChance, TracksTheLastOutcome) {
    const ChanceCase& c = GetParam();
    launch();
    // The flag starts out true at launch. Clearing it first means that a true at the end can only
    // have been set by one of the calls.
    gs()->SetRelifeFlag(false);
    for (int n : c.calls) gs()->SetPlayChance(n);
    EXPECT_EQ(gs()->GetChance(), c.wantChance);
    EXPECT_EQ(gs()->GetRelifeFlag(), c.wantRelife);
    EXPECT_TRUE(kv().allKeys().empty()) << "the outcome is not stored";
}

// A 3 sets the chance to 2 and the flag to true. A 0 takes one off and stops at zero, so 3, 0, 0,
// 0 runs 2, 1, 0, 0. A 1 gives exactly 1, whether the chance was 0 or 2, and does not raise the
// flag. A 7 acts like a 0.
INSTANTIATE_TEST_SUITE_P(Outcomes, PlayChance,
                         ::testing::Values(ChanceCase{"LossAtProcessStartStaysAtZero", {0}, 0, false},
                                           ChanceCase{"Won", {3}, 2, true},
                                           ChanceCase{"WonThenLost", {3, 0}, 1, true},
                                           ChanceCase{"LostTwiceAfterAWin", {3, 0, 0}, 0, true},
                                           ChanceCase{"NeverBelowZero", {3, 0, 0, 0}, 0, true},
                                           ChanceCase{"RewardGranted", {0, 1}, 1, false},
                                           ChanceCase{"RewardAfterAWinLowersToOne", {3, 1}, 1, true},
                                           ChanceCase{"AnyOtherValueCountsAsALoss", {3, 7}, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Store, TipsCountDownToZeroAndSurviveARelaunch) {
    launch();
    // The counter starts at 3 and each call takes one off. The fourth call finds it at 0 and must
    // leave it there, both in memory and on disk.
    for (int want : {2, 1, 0, 0}) {
        gs()->SetIsTipShow(2);
        EXPECT_EQ(gs()->GetIsTipShow(2), want);
        EXPECT_EQ(stored("Tip_2"), want);
    }
    gs()->SetIsTipShow(4);
    relaunch();
    EXPECT_EQ(gs()->GetIsTipShow(2), 0);
    EXPECT_EQ(gs()->GetIsTipShow(4), 2);
    for (int i : {0, 1, 3, 5}) EXPECT_EQ(gs()->GetIsTipShow(i), 3) << "tip " << i;
    // The tip keys are shared: the slice store reads the same counters at launch.
    EXPECT_EQ(gd()->GetIsTipShow(2), 0);
    EXPECT_EQ(gd()->GetIsTipShow(4), 2);
}

// The indexes probe just below the range, just above it and far beyond it. Reading such a tip
// gives 0, not the default 3, so it never looks as if it still had showings left.
TEST_F(Store, ATipIndexOutsideTheSixIsRefused) {
    launch();
    for (int bad : {-1, 6, 1000}) {
        gs()->SetIsTipShow(bad);
        EXPECT_EQ(gs()->GetIsTipShow(bad), 0);
    }
    // A refused index must not create a key of its own, such as one for tip 6.
    EXPECT_TRUE(kv().allKeys().empty());
    EXPECT_TRUE(logContains("tip index 6 is not 0..5"));
    // The six real counters must still be untouched after the refused calls.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(gs()->GetIsTipShow(i), 3) << "tip " << i;
}

}  // namespace
}  // namespace zmtest
