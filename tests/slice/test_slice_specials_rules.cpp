// The specials' plain rules: the special each level makes from its draws, the timers' walk,
// the change timer's pace, the refill's cell, the two countdowns and the tips.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/slice/SliceRules.h"
#include "game/slice/SliceSpecials.h"

namespace zmtest {
namespace {

using namespace zm::slice;

// One row of the table: a zero-based level (3 is the fourth), what already stands on the board,
// the numbers handed out as draws, and the kind expected back.
struct ChoiceCase {
    const char* name;
    int level;
    Standing standing;
    std::vector<long> draws;
    int want;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ChoiceCase; without it a failure prints the raw bytes of the struct.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

// Every draw the case scripts is used, in order, and no other: a draw too many or too few
// would shift every later draw of the level.
TEST_P(Choice, MakesTheSpecialOfTheLevelsRowFromItsDraws) {
    const ChoiceCase& c = GetParam();
    // A copy, because the parameter is const and shared while the callback below consumes the
    // draws from the front.
    std::deque<long> left(c.draws.begin(), c.draws.end());
    int extra = 0;
    const int kind = ChooseSpecial(c.level, c.standing, [&]() -> long {
        // front() on an empty deque is undefined, so a draw past the script gets 0 and is counted;
        // the check on extra then fails the case instead of the run crashing.
        if (left.empty()) {
            ++extra;
            return 0;
        }
        const long d = left.front();
        left.pop_front();
        return d;
    });
    EXPECT_EQ(kind, c.want);
    EXPECT_TRUE(left.empty()) << left.size() << " scripted draws unused";
    EXPECT_EQ(extra, 0) << "draws beyond the script";
}

constexpr Standing kNone{};
// The first flag is a standing bomb, the second a standing green peach. The trailing underscore
// keeps this apart from the kind kBomb, which the table also uses and which an equal name here
// would hide.
constexpr Standing kBomb_{true, false};
constexpr Standing kGreen{false, true};

// Where a cut-all needs a second draw, that draw picks its kind: 1 gives 12, 4 gives 15, 8 the
// last kind and 9 the first again. From index 16 on, {2, 4} reads as 2 even, then 4 mod 3 = 1, a
// green peach, or a freeze when one stands already; {4, 5} gives 5 mod 3 = 2, a bomb, or a peach
// when a bomb stands. The names made at the end must be unique and hold only letters, digits and
// underscores, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(
    Levels, Choice,
    ::testing::Values(
        // The fourth and fifth levels make peaches, the sixth and seventh freezes, no draw.
        ChoiceCase{"Index3Peach", 3, kNone, {}, kPeach}, ChoiceCase{"Index4Peach", 4, kNone, {}, kPeach},
        ChoiceCase{"Index5Freeze", 5, kNone, {}, kFreeze}, ChoiceCase{"Index6Freeze", 6, kNone, {}, kFreeze},
        ChoiceCase{"Index7Freeze", 7, kNone, {8}, kFreeze}, ChoiceCase{"Index7Peach", 7, kNone, {5}, kPeach},
        ChoiceCase{"Index9GreenPeach", 9, kNone, {6}, kGreenPeach},
        ChoiceCase{"Index9GreenStandingFreeze", 9, kGreen, {7}, kFreeze},
        ChoiceCase{"Index10Bomb", 10, kNone, {2}, kBomb},
        ChoiceCase{"Index12BombStandingPeach", 12, kBomb_, {3}, kPeach},
        // A green peach standing does not stop a bomb from the eleventh level on.
        ChoiceCase{"Index12GreenStandingBomb", 12, kGreen, {3}, kBomb},
        ChoiceCase{"Index13GreenPeach", 13, kNone, {4}, kGreenPeach},
        ChoiceCase{"Index13GreenStandingCutAll", 13, kGreen, {4, 4}, 15},
        ChoiceCase{"Index14Bomb", 14, kNone, {1}, kBomb},
        ChoiceCase{"Index14BombStandingCutAll", 14, kBomb_, {1, 9}, kFirstCutAll},
        ChoiceCase{"Index15CutAllLast", 15, kNone, {2, 8}, kLastCutAll},
        ChoiceCase{"Index15CutAllThree", 15, kNone, {3, 1}, 12},
        // From the sixteenth level: an odd first draw is a cut-all, its kind the next draw.
        ChoiceCase{"Index15OddCutAll", 16, kNone, {7, 4}, 15},
        // Else e = r mod 3; e = 0 takes one draw more: odd a peach, even a freeze.
        ChoiceCase{"Index16PeachOnANewDraw", 16, kNone, {0, 3, 1}, kPeach},
        ChoiceCase{"Index16FreezeOnANewDraw", 16, kNone, {0, 3, 2}, kFreeze},
        ChoiceCase{"Index16GreenPeach", 16, kNone, {2, 4}, kGreenPeach},
        ChoiceCase{"Index16GreenStandingFreeze", 40, kGreen, {2, 4}, kFreeze},
        ChoiceCase{"Index16Bomb", 16, kNone, {4, 5}, kBomb},
        ChoiceCase{"Index99BombStandingPeach", 99, kBomb_, {4, 5}, kPeach}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SpecialsWalk, TakesAnEntryOnADrawDivisibleByEightButNeverTheBombOrTheGreenPeach) {
    EXPECT_TRUE(TakesEntry(0, 5, -1, -1));
    EXPECT_TRUE(TakesEntry(16, 5, -1, -1));
    EXPECT_FALSE(TakesEntry(7, 5, -1, -1));
    EXPECT_FALSE(TakesEntry(9, 5, -1, -1));
    EXPECT_FALSE(TakesEntry(0, 5, 5, -1));
    EXPECT_FALSE(TakesEntry(0, 5, -1, 5));
    EXPECT_TRUE(TakesEntry(8, 6, 5, 7));
}

TEST(ChangeTimer, TurnsTwoFruitATickThenThreeFromTheEighthThenFourFromTheFifteenth) {
    // Ticks count from 1, so slot 0 is only padding: ticks 1 to 7 want 2, 8 to 14 want 3, and 15
    // onwards 4. Tick 1000 shows that the pace stops rising there.
    const int want[] = {0, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4};
    for (int tick = 1; tick <= 17; ++tick) EXPECT_EQ(ChangesForTick(tick), want[tick]) << "tick " << tick;
    EXPECT_EQ(ChangesForTick(1000), 4);
}

// A draw becomes a cell by r mod 49 + 1, so 48 gives 49 and 49 wraps to 1; the largest 32-bit draw
// leaves 43 and gives cell 44. The new fruit follows the same pattern over nine kinds: 13 mod 9 +
// 1 = 5.
TEST(Refill, TriesEveryCellOneToFortyNine) {
    EXPECT_EQ(RefillTag(0), 1);
    EXPECT_EQ(RefillTag(48), 49);
    EXPECT_EQ(RefillTag(49), 1);
    EXPECT_EQ(RefillTag(2147483647L), 2147483647L % 49 + 1);
    EXPECT_EQ(NewFruitKind(0), 1);
    EXPECT_EQ(NewFruitKind(8), 9);
    EXPECT_EQ(NewFruitKind(13), 5);
}

// A target is either a plain kind or a code for a wider wish: here 12 asks for the green group, 11
// for another group and 14 for everything.
struct HitsCase {
    const char* name;
    std::vector<int> targets;
    int kind;
    int hits;
};

void PrintTo(const HitsCase& c, std::ostream* os) {
    *os << c.name;
}

class CutAll : public ::testing::TestWithParam<HitsCase> {};

// Each target is judged by itself, so with targets 5 and 12 a cut of kind 5 counts twice, once for
// its kind and once for its colour.
TEST_P(CutAll, ServesTheTargetsThatAskForItsKind) {
    const HitsCase& c = GetParam();
    EXPECT_EQ(CutAllHits(c.targets, c.kind, FruitColourGroup(c.kind)), c.hits);
}

INSTANTIATE_TEST_SUITE_P(Targets, CutAll,
                         ::testing::Values(HitsCase{"ItsKind", {2}, 2, 1}, HitsCase{"AnotherKind", {2}, 5, 0},
                                           // Kind 5 is green: the green group asks for it.
                                           HitsCase{"ItsColour", {12}, 5, 1},
                                           HitsCase{"AnotherColour", {11}, 5, 0},
                                           HitsCase{"Everything", {14}, 9, 1},
                                           HitsCase{"TwiceAsked", {5, 12}, 5, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// 20 is the highest count shown to step down by one; 21 and -3 go straight to 0 instead of 20 and
// -4.
TEST(Countdowns, TheBombCountsAStrokeAndACountThatWasNeverRealEndsAtOnce) {
    EXPECT_EQ(BombCountAfterStroke(5), 4);
    EXPECT_EQ(BombCountAfterStroke(1), 0);
    EXPECT_EQ(BombCountAfterStroke(20), 19);
    EXPECT_EQ(BombCountAfterStroke(21), 0);
    EXPECT_EQ(BombCountAfterStroke(-3), 0);
    int smoke = kSmokeTicks, ticks = 0;
    // The loop ends only on exactly 0. As -1 is handed back unchanged, a step that passed 0 and
    // landed on -1 would keep this test running forever.
    while (smoke != 0) {
        smoke = SmokeCountAfterTick(smoke);
        ++ticks;
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(SmokeCountAfterTick(-1), -1);
}

// The picture numbers do not follow the counter indexes: the freeze has counter 0 but ts03.png.
// The first and last cut-all kinds share counter 3 and one picture, while kind 3, no special, gets
// -1 and a null picture.
TEST(Tips, EachSpecialHasItsCounterAndPicture) {
    struct {
        int kind, index;
        const char* picture;
    } table[] = {{kFreeze, 0, "ts03.png"},      {kPeach, 1, "ts01.png"},      {kGreenPeach, 2, "ts02.png"},
                 {kFirstCutAll, 3, "ts04.png"}, {kLastCutAll, 3, "ts04.png"}, {kBomb, 4, "ts05.png"}};
    for (const auto& t : table) {
        EXPECT_EQ(TipIndexOf(t.kind), t.index) << t.kind;
        EXPECT_STREQ(TipPicture(t.kind), t.picture) << t.kind;
    }
    EXPECT_EQ(TipIndexOf(3), -1);
    EXPECT_EQ(TipPicture(3), nullptr);
}

// Kinds without a reward give a null picture, so a caller has to test for null before using the
// name.
TEST(Rewards, RiseFromACutFreezeOrPeachOnly) {
    EXPECT_STREQ(RewardPicture(kFreeze), "freeze_time.png");
    EXPECT_STREQ(RewardPicture(kPeach), "Move+1.png");
    EXPECT_EQ(RewardPicture(kGreenPeach), nullptr);
    EXPECT_EQ(RewardPicture(kBomb), nullptr);
    EXPECT_EQ(RewardPicture(12), nullptr);
}

}  // namespace
}  // namespace zmtest
