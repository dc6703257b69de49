// The slice board's plain rules: the blade's reach, which targets a fruit answers, the walk
// of the blade over the board, what a level starts with, and the cells of the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/slice/SliceRules.h"

namespace zmtest {
namespace {

using namespace zm::slice;

// The blade's point is bx, by and the fruit's is fx, fy.
struct ReachCase {
    const char* name;
    float bx, by, fx, fy;
    bool cut;
};

// gtest finds this by argument lookup and prints the case's name in a failure instead of its raw
// bytes. The other case types below do the same.
void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.name;
}

class BladeReach : public ::testing::TestWithParam<ReachCase> {};

// Coordinates are cut to whole numbers first, then the distance is cut to a whole number and
// compared with 21. That makes the real reach a little under 22 pixels.
TEST_P(BladeReach, CutsWithinTwentyOneWholePixels) {
    const ReachCase& c = GetParam();
    EXPECT_EQ(BladeReaches(c.bx, c.by, c.fx, c.fy), c.cut);
}

// The cases sit on both sides of each edge. For BladeTruncatedUp the blade counts as (100, 50), so
// a fruit at y 72 is 22 away and missed. For JustPastAnIntSquare, 46341 squared is 2147488281,
// just over the largest 32-bit int, 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Points, BladeReach,
    ::testing::Values(
        // 21.84 truncates to 21.
        ReachCase{"TwentyOneRightSixUp", 100.f, 50.f, 121.f, 56.f, true},
        ReachCase{"TwentyTwoRight", 100.f, 50.f, 122.f, 50.f, false},
        ReachCase{"TwentyOneLeft", 100.f, 50.f, 79.f, 50.f, true},
        // (100.9, 50.9) counts as (100, 50): 22 to the right is out of reach, though 21.1 away.
        ReachCase{"BladeTruncatedBeforeTheDistance", 100.9f, 50.9f, 122.f, 50.f, false},
        ReachCase{"BladeTruncatedUp", 100.9f, 50.9f, 100.f, 72.f, false},
        ReachCase{"FruitUnderTheBlade", 240.f, 400.f, 240.f, 400.f, true},
        // No finger: the blade rests at (0, 0), where no fruit stands.
        ReachCase{"RestingBlade", 0.f, 0.f, 60.f, 540.f, false},
        // Far fingers: squares past an int must not wrap round to a short distance.
        ReachCase{"JustPastAnIntSquare", 46341.f, 0.f, 0.f, 0.f, false},
        ReachCase{"FarRightOfTheBoard", 50000.f, 480.f, 360.f, 480.f, false},
        ReachCase{"FarCorner", -1000000.f, -1000000.f, 420.f, 480.f, false},
        ReachCase{"NotANumber", NAN, 480.f, 360.f, 480.f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The distance itself is not rounded: (100.9, 50.9) becomes (100, 50), the sides are 21 and 6, and
// the result is about 21.84. Cutting that down to 21 is left to the reach test.
TEST(BladeDistance, IsTheRootOfWholePixelSquares) {
    EXPECT_FLOAT_EQ(BladeDistance(100.9f, 50.9f, 121.f, 56.f), std::sqrt(21.f * 21.f + 6.f * 6.f));
    EXPECT_FLOAT_EQ(BladeDistance(0.f, 0.f, 3.f, 4.f), 5.f);
    // The side is 49640 and its square 2464129600, too big for a 32-bit int, so the squares must
    // be formed in a wider type.
    EXPECT_FLOAT_EQ(BladeDistance(50000.f, 480.f, 360.f, 480.f), 49640.f);
}

// The want is a count and not a yes or no, because a target list may hold the same code twice.
struct MatchCase {
    const char* name;
    std::vector<int> targets;
    int type, cube;
    int want;
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.name;
}

class Matches : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matches, CountTheTargetsAnEntryAnswers) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(MatchCount(c.targets, c.type, c.cube), c.want);
}

// Targets 11, 12 and 13 ask for a colour group and are compared with cube; 14 takes anything. A
// plain kind is compared with type, but a special's type is not: type 10 against target 10 gives
// 0, and type 13 answers target 13 through its cube of 3.
INSTANTIATE_TEST_SUITE_P(
    Entries, Matches,
    ::testing::Values(
        MatchCase{"TheKind", {3}, 3, 3, 1}, MatchCase{"AnotherKind", {3}, 5, 2, 0},
        MatchCase{"TwoKindsOneHit", {3, 5}, 5, 2, 1},
        MatchCase{"ACodeListedTwiceCountsTwice", {3, 3}, 3, 3, 2}, MatchCase{"RedGroup", {11}, 7, 1, 1},
        MatchCase{"GreenIsNotRed", {11}, 2, 2, 0}, MatchCase{"YellowGroup", {13}, 9, 3, 1},
        MatchCase{"EverythingTakesABomb", {14}, 22, 6, 1}, MatchCase{"EverythingTakesAFruit", {14}, 4, 1, 1},
        // Specials answer only through their group or "all": a cut-all for
        // kind 3 is not a 3, and code 10 is not the freeze.
        MatchCase{"CutAllIsNotItsKind", {3}, 13, 3, 0}, MatchCase{"CutAllByItsGroup", {13}, 13, 3, 1},
        MatchCase{"FreezeIsNotCodeTen", {10}, 10, 4, 0},
        MatchCase{"PeachHasNoColour", {11, 12, 13}, 20, 5, 0}, MatchCase{"NoTargets", {}, 1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct Entry {
    int type, cube;
    float x, y;
};

// The blade's point, the entries in walking order, and what the scan must say after the walk.
struct ScanCase {
    const char* name;
    std::vector<int> targets;
    float bx, by;
    std::vector<Entry> board;
    int wantCut;  // index of the entry cut, -1 none
    int wantRemaining;
    bool wantCleared;
};

void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

class Scan : public ::testing::TestWithParam<ScanCase> {};

// Plays the part of the board's loop: entries are visited in order until visit() says one is cut.
TEST_P(Scan, StopsAtTheFirstEntryReachedAndCountsWhatItPassed) {
    const ScanCase& c = GetParam();
    BladeScan scan(c.targets, c.bx, c.by);
    int cut = -1;
    for (size_t i = 0; i < c.board.size(); ++i) {
        const Entry& e = c.board[i];
        if (scan.visit(e.type, e.cube, e.x, e.y)) {
            cut = static_cast<int>(i);
            // The walk must stop at the first cut, which is what limits it to one fruit even with
            // two in reach.
            break;
        }
    }
    EXPECT_EQ(cut, c.wantCut);
    EXPECT_EQ(scan.remaining(), c.wantRemaining);
    // cleared() is asked after a full walk alone. A walk that stopped early has not seen the
    // remaining entries and cannot tell whether targets are left.
    if (cut < 0) {
        EXPECT_EQ(scan.cleared(), c.wantCleared);
    }
}

// remaining() counts targets seen so far, including the one just cut. In
// OneCutPerWalkEvenWithTwoInReach the first 3 is cut and counted, and the second is never visited,
// so the answer is 1. In CutsTheFruitUnderTheBlade the 1 is the 3 passed at index 0, as the 5 that
// is cut is no target.
INSTANTIATE_TEST_SUITE_P(
    Boards, Scan,
    ::testing::Values(
        ScanCase{"CutsTheFruitUnderTheBlade",
                 {3},
                 60.f,
                 480.f,
                 {{3, 3, 300.f, 300.f}, {5, 2, 60.f, 480.f}, {3, 3, 120.f, 480.f}},
                 1,
                 1,
                 false},
        ScanCase{"OneCutPerWalkEvenWithTwoInReach",
                 {3},
                 90.f,
                 480.f,
                 {{3, 3, 80.f, 480.f}, {3, 3, 100.f, 480.f}},
                 0,
                 1,
                 false},
        ScanCase{"NothingReachedTargetsLeft",
                 {3},
                 0.f,
                 0.f,
                 {{3, 3, 300.f, 300.f}, {5, 2, 60.f, 480.f}},
                 -1,
                 1,
                 false},
        ScanCase{"NothingReachedNoneLeftIsAWin",
                 {3},
                 0.f,
                 0.f,
                 {{5, 2, 300.f, 300.f}, {20, 5, 60.f, 480.f}},
                 -1,
                 0,
                 true},
        ScanCase{"NoTargetsIsAWin", {}, 0.f, 0.f, {{1, 1, 60.f, 540.f}}, -1, 0, true},
        ScanCase{"AStandingBombKeepsAnAllLevelOpen", {14}, 0.f, 0.f, {{22, 6, 240.f, 300.f}}, -1, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Draws handed out in order; counts how many were taken.
struct Draws {
    std::vector<long> values;
    size_t next = 0;
    // Past the end of the list it gives 0 instead of reading out of bounds.
    long operator()() { return next < values.size() ? values[next++] : 0; }
};

// The level is an index from 0, so the case named Eleventh has level 10.
struct PlanCase {
    const char* name;
    int level;
    std::vector<long> draws;
    int moves, bombMoves, interval;
    bool specials, changes, refills;
};

void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

class Plan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plan, MovesAndBombCountdownByBand) {
    const PlanCase& c = GetParam();
    Draws d{c.draws};
    // Passed by reference, because a copied Draws would advance its own counter and leave d.next
    // at 0 for the check below.
    LevelPlan p = PlanLevel(c.level, std::ref(d));
    EXPECT_EQ(p.moves, c.moves);
    EXPECT_EQ(p.bombMoves, c.bombMoves);
    EXPECT_EQ(p.specialInterval, c.interval);
    EXPECT_EQ(p.specials, c.specials);
    EXPECT_EQ(p.changes, c.changes);
    EXPECT_EQ(p.refills, c.refills);
    // The number of draws is part of the plan: one up to index 14, two from 15, three at 30. A
    // plan that takes fewer than listed fails here.
    EXPECT_EQ(d.next, c.draws.size()) << "draws taken";
}

// The cases stand at the edges where a rule sets in: specials at index 3, the bomb countdown at
// 10, changes at 15, refills at 30. At index 10 a draw of 7 gives 9 moves, which fits a base of 6
// plus 7 modulo 4.
INSTANTIATE_TEST_SUITE_P(
    Bands, Plan,
    ::testing::Values(PlanCase{"First", 0, {5}, 6, 0, 0, false, false, false},
                      PlanCase{"ThirdHasNoSpecials", 2, {3}, 4, 0, 0, false, false, false},
                      PlanCase{"FourthHasSpecials", 3, {4}, 5, 0, 3, true, false, false},
                      PlanCase{"TenthIsStillTheFirstBand", 9, {2}, 6, 0, 3, true, false, false},
                      PlanCase{"Eleventh", 10, {7}, 9, 5, 3, true, false, false},
                      PlanCase{"Fifteenth", 14, {4}, 6, 5, 3, true, false, false},
                      PlanCase{"Sixteenth", 15, {2, 5}, 11, 7, 3, true, true, false},
                      PlanCase{"TwentyFifth", 24, {3, 0}, 12, 5, 3, true, true, false},
                      PlanCase{"TwentySixth", 25, {3, 1}, 13, 8, 3, true, true, false},
                      PlanCase{"ThirtyFirst", 30, {9, 4, 2}, 17, 10, 3, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct RangeCase {
    int level;
    int minMoves, maxMoves, minBomb, maxBomb;
};

// Checks the lowest and highest results exactly, so a band that is too narrow fails as well as one
// that is too wide.
TEST(PlanRanges, EveryDrawStaysInItsBand) {
    for (const RangeCase& c : {RangeCase{0, 4, 6, 0, 0}, RangeCase{12, 6, 9, 5, 5},
                               RangeCase{20, 9, 12, 5, 7}, RangeCase{35, 13, 17, 7, 11}}) {
        // Start values outside any band, so the first plan replaces them all.
        int lo = 1 << 20, hi = -1, blo = 1 << 20, bhi = -1;
        // Sixty first draws cover every remainder of a division by 3, 4 or 5, and the six second
        // draws do the same, so both ends of each band are reached.
        for (long a = 0; a < 60; ++a)
            for (long b = 0; b < 6; ++b) {
                Draws d{{a, b, a + b}};
                LevelPlan p = PlanLevel(c.level, std::ref(d));
                lo = std::min(lo, p.moves), hi = std::max(hi, p.moves);
                blo = std::min(blo, p.bombMoves), bhi = std::max(bhi, p.bombMoves);
            }
        EXPECT_EQ(lo, c.minMoves) << "level index " << c.level;
        EXPECT_EQ(hi, c.maxMoves) << "level index " << c.level;
        EXPECT_EQ(blo, c.minBomb) << "level index " << c.level;
        EXPECT_EQ(bhi, c.maxBomb) << "level index " << c.level;
    }
}

struct CellCase {
    int x, y;
    bool onGrid;
    int tag;  // when on the grid
};

// Cells are 60 wide and numbered along the row, seven to a row: (60, 580) is 1, (120, 580) is 2
// and (60, 520), one row down, is 8. Points inside a cell count for it, so (479, 201) is still 49,
// while x 480 and y 200 are off the grid.
TEST(Cells, RecordsLandInTheirCellAndOffGridRecordsAreNamed) {
    for (const CellCase& c :
         {CellCase{60, 580, true, 1}, CellCase{420, 220, true, 49}, CellCase{60, 620, true, 1},
          CellCase{120, 580, true, 2}, CellCase{60, 520, true, 8}, CellCase{479, 201, true, 49},
          CellCase{60, 679, true, 1},
          // Past the seventh column the formula would wrap into cell 8.
          CellCase{480, 580, false, 0}, CellCase{0, 580, false, 0}, CellCase{60, 200, false, 0},
          CellCase{60, 680, false, 0}, CellCase{-600, 580, false, 0}}) {
        EXPECT_EQ(RecordOnGrid(c.x, c.y), c.onGrid) << c.x << ", " << c.y;
        // The tag is asked for just when the record is on the grid, since the tag formula does no
        // range check of its own.
        if (c.onGrid) {
            EXPECT_EQ(CellTagOfRecord(c.x, c.y), c.tag) << c.x << ", " << c.y;
        }
    }
}

// A round trip over all cells: cell 1 stands at (60, 540), its record would be at (60, 580), and
// that leads back to tag 1. If the two formulas drift apart, later fruit would stand between the
// cells.
TEST(Cells, AFruitMadeLaterStandsOnItsCell) {
    for (int tag = 1; tag <= kCells; ++tag) {
        CellPoint p = CellPosition(tag);
        // Where the file's record for that cell puts its sprite (40 below the record's y).
        EXPECT_EQ(CellTagOfRecord(p.x, p.y + 40), tag);
    }
    EXPECT_EQ(CellPosition(1).x, 60);
    EXPECT_EQ(CellPosition(1).y, 540);
    EXPECT_EQ(CellPosition(49).x, 420);
    EXPECT_EQ(CellPosition(49).y, 180);
}

TEST(Kinds, PicturesColoursAndJuice) {
    EXPECT_STREQ(KindPicture(1), "mccm.png");
    EXPECT_STREQ(KindPicture(9), "mnnm.png");
    EXPECT_STREQ(KindPicture(13), "superba.png");
    EXPECT_STREQ(KindPicture(22), "zhadan2.png");
    // Kinds 0 and 23 lie just outside the table at either end. They give null, so a caller has to
    // check before using the name.
    EXPECT_EQ(KindPicture(0), nullptr);
    EXPECT_EQ(KindPicture(23), nullptr);
    EXPECT_EQ(FruitColourGroup(4), 1);
    EXPECT_EQ(FruitColourGroup(8), 2);
    EXPECT_EQ(SpecialColourGroup(kFreeze), 4);
    EXPECT_EQ(SpecialColourGroup(kPeach), 5);
    EXPECT_EQ(SpecialColourGroup(kBomb), 6);
    // A cut-all's kind is its fruit's kind plus 10, so 15 takes the colour group of 5.
    EXPECT_EQ(SpecialColourGroup(15), 2);  // the cut-all of kind 5
    struct JuiceCase {
        int type;
        const char* particle;
        const char* splash;
    };
    // A cut-all splashes like its own fruit: 11 shares the juice of 1.
    for (const JuiceCase& c : {JuiceCase{1, "PengZhi_cm.plist", "Guozhi1_%d.png"},
                               JuiceCase{11, "PengZhi_cm.plist", "Guozhi1_%d.png"},
                               JuiceCase{20, "PengZhi_xj.plist", "Guozhi3_%d.png"},
                               JuiceCase{10, "PengZhi_hlg.plist", "Guozhi7_%d.png"},
                               JuiceCase{21, "PengZhi_xl.plist", "Guozhi8_%d.png"},
                               JuiceCase{19, "PengZhi_nmnm.plist", "Guozhi9_%d.png"}}) {
        Juice j = JuiceOf(c.type);
        EXPECT_STREQ(j.particle, c.particle) << c.type;
        EXPECT_STREQ(j.splash, c.splash) << c.type;
    }
    // The bomb has no juice, so the particle name is null and must be checked before loading.
    EXPECT_EQ(JuiceOf(kBomb).particle, nullptr);
    EXPECT_STREQ(TargetPicture(12), "cleargreen.png");
    EXPECT_STREQ(TargetPicture(3), "abba.png");
    // Code 10 is no target, so it has no picture, though kind 10 exists on the board.
    EXPECT_EQ(TargetPicture(10), nullptr);
}

// Stored levels count from 1 and indexes from 0. A stored 0 or a negative value is held at index
// 0, so it cannot turn into a negative index into the level list.
TEST(Levels, AStoredLevelBelowOnePlaysTheFirst) {
    EXPECT_EQ(LevelIndexOf(1), 0);
    EXPECT_EQ(LevelIndexOf(8), 7);
    EXPECT_EQ(LevelIndexOf(0), 0);
    EXPECT_EQ(LevelIndexOf(-3), 0);
}

}  // namespace
}  // namespace zmtest
