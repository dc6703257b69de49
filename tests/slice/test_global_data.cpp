// The slice progress store: what a launch reads, the run's chances, the best level and its
// leaderboard upload, moving on and starting a run again, the score record and the tips.
// Stored values are checked after a relaunch as well, so an unflushed write fails.
#include <gtest/gtest.h>

#include <climits>

#include "shell/test_store_support.h"

namespace zmtest {
namespace {

using SliceStore = StoreFixture;

TEST_F(SliceStore, FreshInstallStartsARunAtLevelOne) {
    launch();
    EXPECT_EQ(gd()->GetModeOfCurrent(), 1);
    EXPECT_EQ(gd()->GetLevelOfCurrent(), 1);
    EXPECT_EQ(gd()->GetChance(), 2);
    EXPECT_EQ(gd()->GetChance(), gd()->GetMostTimeOfMode());
    EXPECT_EQ(gd()->GetPlayerRecord(), 0);
    EXPECT_EQ(gd()->GetTotalScore(), 0);
    EXPECT_EQ(gd()->GetRecordScore(), 0);
    EXPECT_EQ(gd()->GetUserTime(), 0);
    EXPECT_EQ(gd()->GetKnifeColor(), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(gd()->GetIsTipShow(i), 3) << "tip " << i;
    EXPECT_TRUE(uploads().empty());
    // Defaults are supplied on reading and not saved, so a launch with no progress leaves the
    // store empty.
    EXPECT_TRUE(kv().allKeys().empty());
}

TEST_F(SliceStore, LaunchReadsTheRunAndUploadsTheBestLevel) {
    seed("SliceMode1_Level", 6);
    seed("SliceMode1_TopLevel", 9);
    seed("SliceMode1_Score", 350);
    seed("Time1", 1);
    seed("User_Time1", 4);
    seed("Tip_1", 2);
    seed("m_RecordTotalScore", 8000);  // written by earlier sessions, never read back
    launch();
    EXPECT_EQ(gd()->GetLevelOfCurrent(), 6);
    EXPECT_EQ(gd()->GetPlayerRecord(), 9);
    EXPECT_EQ(gd()->GetTotalScore(), 350);
    EXPECT_EQ(gd()->GetChance(), 1);
    EXPECT_EQ(gd()->GetUserTime(), 4);
    EXPECT_EQ(gd()->GetIsTipShow(1), 2);
    EXPECT_EQ(gd()->GetRecordScore(), 0);
    // The upload carries the best level, 9, and not the level being played, 6. The second number
    // is the board.
    EXPECT_EQ(uploads(), (std::vector<Upload>{{9, 1}}));
}

TEST_F(SliceStore, LossesUseTheChancesDownToZero) {
    launch();
    // The third loss finds no chance left: the count stays at 0, and 0 is what the store holds,
    // not -1.
    for (int want : {1, 0, 0}) {
        gd()->SetPlayChance(0);
        EXPECT_EQ(gd()->GetChance(), want);
        EXPECT_EQ(stored("Time1"), want);
    }
    relaunch();
    EXPECT_EQ(gd()->GetChance(), 0);
}

// The calls are arguments to SetPlayChance, which is not a plain setter: 0 uses up one chance, 1
// leaves exactly one, and 3 restores the full two.
struct ChanceCase {
    const char* name;
    int storedChances;  // "Time1" before the launch, -1 = never written
    std::vector<int> calls;
    int want;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// message instead of the raw bytes of the struct.
void PrintTo(const ChanceCase& c, std::ostream* os) {
    *os << c.name;
}

// StoreFixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second copy of that base.
class SliceChances : public StoreFixture, public ::testing::WithParamInterface<ChanceCase> {};

TEST_P(SliceChances, ChancesCarryOverARelaunch) {
    const ChanceCase& c = GetParam();
    // With -1 the key stays absent, so the case starts from the default of two chances and not
    // from a stored number.
    if (c.storedChances >= 0) seed("Time1", c.storedChances);
    launch();
    for (int n : c.calls) gd()->SetPlayChance(n);
    EXPECT_EQ(gd()->GetChance(), c.want);
    // The second check reads the count back from disk, so a value changed only in memory fails
    // here.
    relaunch();
    EXPECT_EQ(gd()->GetChance(), c.want);
}

// AContinueAfterAWin shows that 1 sets the count and does not add to it: the win gives 2, then the
// continue brings it down to 1. In LossThenWin the count goes from 2 to 1 and back to 2.
INSTANTIATE_TEST_SUITE_P(Runs, SliceChances,
                         ::testing::Values(ChanceCase{"FullRunThenALoss", 2, {0}, 1},
                                           ChanceCase{"OneLeftThenALoss", 1, {0}, 0},
                                           ChanceCase{"FreshInstallThenALoss", -1, {0}, 1},
                                           ChanceCase{"AWinGivesBothBack", 0, {3}, 2},
                                           ChanceCase{"AContinueGivesOne", 0, {1}, 1},
                                           ChanceCase{"AContinueAfterAWin", 2, {3, 1}, 1},
                                           ChanceCase{"LossThenWin", 2, {0, 3}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A case damages one key only. The other value keeps its fresh default, which is why the level
// rows expect 2 chances and the chance rows expect level 1.
struct BadStoredCase {
    const char* name;
    const char* key;
    int stored;
    int wantChance;
    int wantLevel;
};

void PrintTo(const BadStoredCase& c, std::ostream* os) {
    *os << c.name;
}

class SliceBadStoredValues : public StoreFixture, public ::testing::WithParamInterface<BadStoredCase> {};

// A damaged or hand-edited store must not hand the board more chances than a run has
// (3 would read as a won level on the result screen) or a level that names none.
TEST_P(SliceBadStoredValues, AreBroughtIntoRangeAtLaunch) {
    const BadStoredCase& c = GetParam();
    seed(c.key, c.stored);
    launch();
    EXPECT_EQ(gd()->GetChance(), c.wantChance);
    EXPECT_EQ(gd()->GetLevelOfCurrent(), c.wantLevel);
    // A loss from the clamped value uses one chance.
    gd()->SetPlayChance(0);
    // The loss has to count from the value in range, not from the stored one: 1 << 30 loads as 2
    // and drops to 1, while -4 loads as 0 and stays there.
    EXPECT_EQ(gd()->GetChance(), c.wantChance > 0 ? c.wantChance - 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Launch, SliceBadStoredValues,
                         ::testing::Values(BadStoredCase{"ThreeChances", "Time1", 3, 2, 1},
                                           BadStoredCase{"HugeChances", "Time1", 1 << 30, 2, 1},
                                           BadStoredCase{"NegativeChances", "Time1", -4, 0, 1},
                                           BadStoredCase{"LevelZero", "SliceMode1_Level", 0, 2, 1},
                                           BadStoredCase{"NegativeLevel", "SliceMode1_Level", -7, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SliceStore, TheLevelStopsAtTheLargestNumberInsteadOfWrapping) {
    // The first step reaches INT_MAX exactly and the second would pass it. Signed overflow is
    // undefined behaviour in C++, so the store has to test before it adds.
    seed("SliceMode1_Level", INT_MAX - 1);
    launch();
    gd()->SetLevelCurrentNum(1);
    gd()->SetLevelCurrentNum(1);
    EXPECT_EQ(gd()->GetLevelOfCurrent(), INT_MAX);
    relaunch();
    EXPECT_EQ(gd()->GetLevelOfCurrent(), INT_MAX);
}

TEST_F(SliceStore, RecordTimeOfGameWritesTheChancesThrough) {
    seed("Time1", 1);
    launch();
    gd()->SetRecordTimeOfGame();
    EXPECT_EQ(stored("Time1"), 1);
    // Nothing may be pending when the call returns, so the flush belongs to the call itself and
    // not to some later save.
    EXPECT_EQ(kv().pendingCount(), 0u);
}

// A top of 0 stands for no win so far, and the key is then left unwritten. The level is stored as
// the current one, because setTheRecord takes no argument and works from the loaded level.
struct TopCase {
    const char* name;
    int top;    // best level before
    int level;  // level won
    int wantTop;
    bool uploaded;
};

void PrintTo(const TopCase& c, std::ostream* os) {
    *os << c.name;
}

class SliceTopLevel : public StoreFixture, public ::testing::WithParamInterface<TopCase> {};

TEST_P(SliceTopLevel, OnlyABetterLevelRaisesAndUploadsTheBest) {
    const TopCase& c = GetParam();
    if (c.top > 0) seed("SliceMode1_TopLevel", c.top);
    seed("SliceMode1_Level", c.level);
    launch();
    // The launch uploads a stored best level on its own. Without this, the rows with a best of 7
    // would count that upload as the win's.
    clearCalls();
    gd()->setTheRecord();
    EXPECT_EQ(gd()->GetPlayerRecord(), c.wantTop);
    const std::vector<Upload> want = c.uploaded ? std::vector<Upload>{{c.wantTop, 1}} : std::vector<Upload>{};
    EXPECT_EQ(uploads(), want);
    EXPECT_EQ(stored("SliceMode1_TopLevel").value_or(0), c.wantTop);
    // Recording a win does not move the run on; that is left to SetLevelCurrentNum.
    EXPECT_EQ(stored("SliceMode1_Level"), c.level);
    relaunch();
    EXPECT_EQ(gd()->GetPlayerRecord(), c.wantTop);
}

// The comparison is strict: winning level 7 with a best of 7 changes nothing and sends nothing,
// while level 8 raises the best and uploads it once.
INSTANTIATE_TEST_SUITE_P(Wins, SliceTopLevel,
                         ::testing::Values(TopCase{"BelowTheBest", 7, 5, 7, false},
                                           TopCase{"EqualToTheBest", 7, 7, 7, false},
                                           TopCase{"AboveTheBest", 7, 8, 8, true},
                                           TopCase{"FirstWin", 0, 1, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SliceStore, AHostWithoutTheLeaderboardStillKeepsTheBestLevel) {
    seed("SliceMode1_Level", 4);
    launch();
    // The method is taken away after the launch, so the call that fails is the one made by
    // setTheRecord. The new best must be kept whether or not the host can take the upload.
    m_host->setMissing("GoogleUploadLB");
    gd()->setTheRecord();
    EXPECT_EQ(gd()->GetPlayerRecord(), 4);
    relaunch();
    EXPECT_EQ(gd()->GetPlayerRecord(), 4);
}

TEST_F(SliceStore, SetTheRecordWritesTheLoadedUserTime) {
    seed("User_Time1", 4);
    seed("SliceMode1_Level", 3);
    // The best of 5 is above the level 3 being won, so the user time has to be written even when
    // the win sets no new best.
    seed("SliceMode1_TopLevel", 5);
    launch();
    // The store on disk now says 0 while the singleton still holds the 4 it loaded. Only a write
    // from memory can bring the 4 back.
    kv().setIntegerForKey("User_Time1", 0);  // a stale value on disk must be overwritten
    kv().flush();
    gd()->setTheRecord();
    EXPECT_EQ(stored("User_Time1"), 4);
}

TEST_F(SliceStore, ReachingLevelTwoMarksTheFirstTimeOnce) {
    launch();
    // The argument is a step added to the level and not a level number: 1 moves from level 1 to
    // level 2, and 0 stays.
    gd()->SetLevelCurrentNum(1);
    EXPECT_EQ(gd()->GetLevelOfCurrent(), 2);
    EXPECT_EQ(stored("SliceMode1_Level"), 2);
    EXPECT_EQ(stored("First_time"), 1);
    relaunch();
    EXPECT_EQ(gd()->GetLevelOfCurrent(), 2);
}

TEST_F(SliceStore, LevelsPastTwoDoNotWriteTheFirstTime) {
    seed("SliceMode1_Level", 2);
    launch();
    gd()->SetLevelCurrentNum(1);
    EXPECT_EQ(stored("SliceMode1_Level"), 3);
    // The mark belongs to the step from level 1 to level 2. This run starts at 2, so the key must
    // stay absent, which differs from being stored as 0.
    EXPECT_EQ(stored("First_time"), std::nullopt);
    gd()->SetLevelCurrentNum(0);  // a replay
    EXPECT_EQ(stored("SliceMode1_Level"), 3);
    relaunch();
    EXPECT_EQ(gd()->GetLevelOfCurrent(), 3);
}

TEST_F(SliceStore, RestartingTheModeEndsTheRun) {
    seed("SliceMode1_Level", 9);
    seed("SliceMode1_TopLevel", 9);
    seed("SliceMode1_Score", 1200);
    seed("User_Time1", 4);
    // The run starts with its chances used up, so the 2 expected below can only come from the
    // restart.
    seed("Time1", 0);
    launch();
    gd()->ReStartTheMode();
    EXPECT_EQ(gd()->GetLevelOfCurrent(), 1);
    EXPECT_EQ(gd()->GetTotalScore(), 0);
    EXPECT_EQ(gd()->GetUserTime(), 0);
    EXPECT_EQ(gd()->GetChance(), 2);
    // The values are checked in memory first and on disk after this, since a reset that was not
    // saved would bring the finished run back at the next launch.
    relaunch();
    EXPECT_EQ(stored("SliceMode1_Level"), 1);
    EXPECT_EQ(stored("SliceMode1_Score"), 0);
    EXPECT_EQ(stored("User_Time1"), 0);
    EXPECT_EQ(stored("Time1"), 2);
    // The best level ever won outlives the run.
    EXPECT_EQ(gd()->GetPlayerRecord(), 9);
}

TEST_F(SliceStore, TotalScoreIsWrittenThrough) {
    launch();
    gd()->SetTotalScore(640);
    // No other call follows the setter, so it has to flush by itself: relaunch fails at once if a
    // write is pending.
    relaunch();
    EXPECT_EQ(gd()->GetTotalScore(), 640);
}

struct RecordCase {
    const char* name;
    std::vector<int> totals;  // SetTotalScore then SetGameRecord, for each
    int wantRecord;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

class SliceRecord : public StoreFixture, public ::testing::WithParamInterface<RecordCase> {};

// The record starts at 0 with the launch, so no row needs a seeded value and the order of the
// totals alone decides the result.
TEST_P(SliceRecord, KeepsTheBestTotalOfTheSession) {
    const RecordCase& c = GetParam();
    launch();
    for (int total : c.totals) {
        gd()->SetTotalScore(total);
        gd()->SetGameRecord();
    }
    EXPECT_EQ(gd()->GetRecordScore(), c.wantRecord);
    EXPECT_EQ(stored("m_RecordTotalScore"), c.wantRecord);
    EXPECT_EQ(kv().pendingCount(), 0u);
}

// ZeroOnZeroIsStored needs a real write: an absent key reads as no value, which does not equal 0.
// In LowerKeepsTheBest the 300 leaves 500 both in memory and on disk.
INSTANTIATE_TEST_SUITE_P(Records, SliceRecord,
                         ::testing::Values(RecordCase{"ZeroOnZeroIsStored", {0}, 0},
                                           RecordCase{"First", {500}, 500},
                                           RecordCase{"LowerKeepsTheBest", {500, 300}, 500},
                                           RecordCase{"Higher", {500, 900}, 900},
                                           RecordCase{"AnythingReplacesAZeroRecord", {0, 0, 40}, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SliceStore, TipsCountDownAndAreSharedWithTheClassicStoreAtLaunch) {
    launch();
    // A tip starts with 3 showings and each call uses one, so the fourth call finds 0 and must not
    // go below it.
    for (int want : {2, 1, 0, 0}) {
        gd()->SetIsTipShow(5);
        EXPECT_EQ(gd()->GetIsTipShow(5), want);
        EXPECT_EQ(stored("Tip_5"), want);
    }
    relaunch();
    EXPECT_EQ(gd()->GetIsTipShow(5), 0);
    // The classic store reads the same tip keys when it loads, so after the relaunch it agrees
    // with the slice store.
    EXPECT_EQ(gs()->GetIsTipShow(5), 0);
    EXPECT_EQ(gd()->GetIsTipShow(0), 3);
}

TEST_F(SliceStore, ATipIndexOutsideTheSixIsRefused) {
    launch();
    // The two nearest indices outside 0..5. The getter answers 0 for them, so a caller sees a tip
    // with no showings left.
    for (int bad : {-1, 6}) {
        gd()->SetIsTipShow(bad);
        EXPECT_EQ(gd()->GetIsTipShow(bad), 0);
    }
    // A refused index must not leave a key of its own, such as Tip_6, in the store.
    EXPECT_TRUE(kv().allKeys().empty());
    EXPECT_TRUE(logContains("tip index -1 is not 0..5"));
}

TEST_F(SliceStore, TheBoardsHandOffsAreNotStored) {
    launch();
    gd()->SetLimitNum(14);
    // The setter takes no value: from the default 0 it gives colour 1. Like the limit, the colour
    // lives only in the singleton, so the relaunch below brings both back to 0.
    gd()->setKnifeColor();
    EXPECT_EQ(gd()->GetLimitNum(), 14);
    EXPECT_EQ(gd()->GetKnifeColor(), 1);
    EXPECT_TRUE(kv().allKeys().empty());
    relaunch();
    EXPECT_EQ(gd()->GetKnifeColor(), 0);
    EXPECT_EQ(gd()->GetLimitNum(), 0);
}

}  // namespace
}  // namespace zmtest
