// The slice player's stroke planner: what it cuts and what it keeps the blade away from,
// checked point by point with the blade's own reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/slice/SliceRules.h"
#include "tools/levels/SlicePlanner.h"

namespace {

using levels::SliceSeen;
using levels::SliceView;
using namespace zm::slice;

// A fruit of `type` in cell (row, column) of the grid; specials take their own group.
SliceSeen at(int row, int col, int type, bool changing = false) {
    const int cube = IsFruitKind(type) ? FruitColourGroup(type) : SpecialColourGroup(type);
    return {60.f + 60.f * static_cast<float>(col), 540.f - 60.f * static_cast<float>(row), type, cube,
            changing};
}

struct PlanCase {
    const char* name;
    std::vector<int> targets;
    std::vector<SliceSeen> fruit;
    std::vector<size_t> mustCut;   // indices of fruit the planned stroke cuts
    std::vector<size_t> mustKeep;  // indices it leaves standing
};

void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

class Plan : public ::testing::TestWithParam<PlanCase> {};

// The stroke's points come within the blade's reach of what it must cut and of nothing the
// player keeps away from.
TEST_P(Plan, CutsWhatItShouldAndKeepsTheBladeAwayFromTheRest) {
    const PlanCase& c = GetParam();
    SliceView v{c.targets, c.fruit};
    auto s = levels::planStroke(v, true);
    ASSERT_TRUE(s.has_value());
    std::vector<size_t> cut;
    ASSERT_TRUE(levels::strokeCuts(v, *s, levels::kStrokeStep, cut)) << "a point reached a fruit to avoid";
    for (size_t i : c.mustCut) EXPECT_NE(std::find(cut.begin(), cut.end(), i), cut.end()) << "fruit " << i;
    for (size_t i : c.mustKeep) EXPECT_EQ(std::find(cut.begin(), cut.end(), i), cut.end()) << "fruit " << i;
    // Every point, not only the cuts, keeps more than the blade's reach from what to avoid.
    for (const auto& p : levels::strokePoints(*s, levels::kStrokeStep)) {
        for (const SliceSeen& e : c.fruit) {
            if (levels::roleOf(c.targets, e) != levels::SliceRole::Avoid) continue;
            EXPECT_GT(static_cast<int>(BladeDistance(p.x, p.y, e.x, e.y)), kBladeReach);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Plan,
    ::testing::Values(
        // Three 2s in a row with a 5 right after them: the stroke stops short of the 5.
        PlanCase{"StopsBeforeAFruitNobodyWants",
                 {2},
                 {at(3, 1, 2), at(3, 2, 2), at(3, 3, 2), at(3, 4, 5)},
                 {0, 1, 2},
                 {3}},
        // The longest line wins: a column of three 3s over a row of two.
        PlanCase{"TheMostTargets",
                 {3},
                 {at(1, 5, 3), at(2, 5, 3), at(3, 5, 3), at(5, 1, 3), at(5, 2, 3), at(4, 3, 6)},
                 {0, 1, 2},
                 {3, 4}},
        // A bomb between two targets on a row: the stroke takes one side only.
        PlanCase{"NeverABomb", {1}, {at(2, 1, 1), at(2, 2, kBomb), at(2, 3, 1)}, {}, {1}},
        // A peach on the targets' diagonal is taken along.
        PlanCase{"APeachOnTheWay", {4}, {at(1, 1, 4), at(2, 2, kPeach), at(3, 3, 4)}, {0, 1, 2}, {}},
        // A cut-all for the 2s, wanted: it clears both 2s elsewhere.
        PlanCase{
            "ACutAllOfAWantedKind", {2}, {at(3, 3, 12), at(0, 0, 2), at(6, 6, 2), at(3, 4, 5)}, {0}, {3}},
        // A cut-all for the 5s when only 2s are asked for is kept away from like a wrong fruit.
        PlanCase{"NotACutAllOfAnotherKind", {2}, {at(3, 1, 2), at(3, 2, 15), at(3, 3, 2)}, {}, {1}},
        // A fruit shrinking away is about to become something not yet known.
        PlanCase{"NotAChangingFruit", {7}, {at(4, 1, 7), at(4, 2, 7, true), at(4, 3, 7)}, {}, {1}},
        // The red group: 1, 4 and 7 are wanted, the green 2 is not.
        PlanCase{"AColourGroup", {11}, {at(0, 2, 1), at(1, 2, 4), at(2, 2, 7), at(3, 2, 2)}, {0, 1, 2}, {3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Plan, TakesAFencedFruitByAShortSwipeAndGivesUpWhenTheFenceIsTooClose) {
    // A 3 with a 5 on all eight sides of the grid: a swipe of 70 pixels along its row takes
    // it and comes no nearer than 25 pixels to a 5.
    std::vector<SliceSeen> f{at(3, 3, 3)};
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (dr || dc) f.push_back(at(3 + dr, 3 + dc, 5));
    SliceView v{{3}, f};
    EXPECT_EQ(levels::straightStrokes(v), 1);
    // Off the grid, 5s 30 pixels away on every side leave no room for any swipe.
    std::vector<SliceSeen> tight{{240.f, 300.f, 3, 3, false}};
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                tight.push_back({240.f + 30.f * static_cast<float>(dx) * (dy ? 0.7f : 1.f),
                                 300.f + 30.f * static_cast<float>(dy) * (dx ? 0.7f : 1.f), 5, 2, false});
    SliceView w{{3}, tight};
    EXPECT_FALSE(levels::planStroke(w, true).has_value());
    EXPECT_EQ(levels::straightStrokes(w), -1);
}

TEST(Plan, AGiftAloneOnlyWhenNoBombCountsTheStrokes) {
    SliceView v{{2}, {at(2, 2, kPeach), at(5, 5, 5)}};
    EXPECT_TRUE(levels::planStroke(v, true).has_value());
    EXPECT_FALSE(levels::planStroke(v, false).has_value());
}

struct CountCase {
    const char* name;
    std::vector<int> targets;
    std::vector<SliceSeen> fruit;
    int strokes;
};

void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class Strokes : public ::testing::TestWithParam<CountCase> {};

TEST_P(Strokes, CountTheSwipesTheGreedyPlayerMakes) {
    const CountCase& c = GetParam();
    EXPECT_EQ(levels::straightStrokes(SliceView{c.targets, c.fruit}), c.strokes);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Strokes,
    ::testing::Values(
        CountCase{"OneRow", {1}, {at(2, 0, 1), at(2, 1, 1), at(2, 2, 1)}, 1},
        // Two 1s on a row with a 2 between: two strokes.
        CountCase{"SplitByAWrongFruit", {1}, {at(2, 0, 1), at(2, 1, 2), at(2, 2, 1)}, 2},
        // A cross of 4s: the row, then the column's two ends.
        CountCase{
            "ACross", {4}, {at(3, 2, 4), at(3, 3, 4), at(3, 4, 4), at(2, 3, 4), at(4, 3, 4), at(1, 3, 6)}, 2},
        CountCase{"NothingWanted", {9}, {at(1, 1, 2)}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SafeSpot, IsMoreThanTheBladesReachFromEveryFruitToAvoid) {
    SliceView v{{1}, {at(3, 3, 2), at(3, 4, 1)}};
    const SliceSeen& wrong = v.fruit[0];
    EXPECT_FALSE(levels::safeSpot(v, wrong.x + 21.f, wrong.y));
    EXPECT_FALSE(levels::safeSpot(v, wrong.x + 22.f, wrong.y));  // one pixel to spare
    EXPECT_TRUE(levels::safeSpot(v, wrong.x + 23.f, wrong.y));
    // A wanted fruit under the finger is no danger.
    EXPECT_TRUE(levels::safeSpot(v, v.fruit[1].x, v.fruit[1].y));
}

}  // namespace
