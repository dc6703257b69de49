// The classic rules as plain functions (game/classic/ClassicRules.h): the line scan and its
// match codes, neighbours, the swap's rules, the board's look for a move and the refill's
// kind. These are what the board and the level tools both call, so they are tested here
// on cell records alone, without a scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "game/classic/ClassicRules.h"

namespace zmtest {
namespace {

using Cells = std::array<BoardCell, classic::kCells>;

// A board from 8 rows of 7 tokens: 1..7 and 9 a piece of that kind, W wood (-1), . a hole,
// _ an empty cell, 0 an occupied cell without a piece.
Cells board(const std::string& rows) {
    Cells cells{};
    std::istringstream in(rows);
    std::string t;
    for (int i = 0; i < classic::kCells && in >> t; ++i) {
        BoardCell& c = cells[static_cast<size_t>(i)];
        if (t == ".") continue;  // state -1, kind 0
        c.state = t == "_" ? 0 : 1;
        c.kind = t == "W" ? -1 : (t == "_" ? 0 : std::stoi(t));
    }
    return cells;
}

// Stripes of three kinds that never meet: no line and no move.
const char* const kStuck =
    "1 2 3 1 2 3 1  2 3 1 2 3 1 2  3 1 2 3 1 2 3  1 2 3 1 2 3 1 "
    "2 3 1 2 3 1 2  3 1 2 3 1 2 3  1 2 3 1 2 3 1  2 3 1 2 3 1 2";

// kStuck with some cells replaced (cell -> token).
Cells stuckWith(const std::vector<std::pair<int, std::string>>& changes) {
    std::istringstream in(kStuck);
    std::vector<std::string> tokens{std::istream_iterator<std::string>(in), {}};
    for (const auto& [cell, token] : changes) tokens[static_cast<size_t>(cell)] = token;
    std::string rows;
    for (const auto& t : tokens) rows += t + " ";
    return board(rows);
}

std::vector<int> listOf(const int* list, int n) {
    std::vector<int> out;
    for (int i = 0; i < n && list[i] != -1; ++i) out.push_back(list[i]);
    return out;
}

TEST(Rules, LineScanCodesAndLists) {
    // Kind 6, which kStuck lacks, in the given cells; the scan is through cell 24 (row 3,
    // column 3) unless probe says otherwise.
    struct Case {
        const char* shape;
        std::vector<int> cells;
        int probe;
        int code;
        std::vector<int> across, down;  // the lists as the scan leaves them
    };
    const std::vector<Case> cases = {
        {"two", {24, 25}, 24, classic::kNoLine, {24, 25}, {24}},
        {"three across", {23, 24, 25}, 24, classic::kThree, {24, 23, 25}, {}},
        {"three down", {17, 24, 31}, 24, classic::kThree, {}, {24, 17, 31}},
        {"four across", {22, 23, 24, 25}, 24, classic::kFourAcross, {24, 23, 22, 25}, {}},
        {"four down", {10, 17, 24, 31}, 24, classic::kFourDown, {}, {24, 17, 10, 31}},
        {"a whole row",
         {21, 22, 23, 24, 25, 26, 27},
         24,
         classic::kFiveOrMore,
         {24, 23, 22, 21, 25, 26, 27},
         {}},
        {"five down", {3, 10, 17, 24, 31}, 24, classic::kFiveOrMore, {}, {24, 17, 10, 3, 31}},
        {"L", {24, 25, 26, 31, 38}, 24, classic::kBothWays, {24, 25, 26}, {24, 31, 38}},
        {"T", {23, 24, 25, 31, 38}, 24, classic::kBothWays, {24, 23, 25}, {24, 31, 38}},
        {"three across and two down", {23, 24, 25, 31}, 24, classic::kThree, {24, 23, 25}, {}},
        {"a run does not wrap into the next row", {26, 27, 28}, 27, classic::kNoLine, {27, 26}, {27}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        std::vector<std::pair<int, std::string>> changes;
        for (int i : c.cells) changes.emplace_back(i, "6");
        Cells cells = stuckWith(changes);
        int across[7], down[8];
        std::fill(std::begin(across), std::end(across), 99);
        std::fill(std::begin(down), std::end(down), 99);
        EXPECT_EQ(classic::ScanLine(cells, c.probe, across, down), c.code);
        EXPECT_EQ(listOf(across, 7), c.across);
        EXPECT_EQ(listOf(down, 8), c.down);
    }
}

TEST(Rules, OnlyKindsZeroToSixAreScanned) {
    // Three equal pieces of each kind across cells 21..23; a scan of cell 22.
    struct Case {
        const char* token;
        int code;
    };
    for (const Case& c : std::vector<Case>{{"6", classic::kThree},
                                           {"_", classic::kThree},  // empty cells line up too
                                           {"7", classic::kNoLine},
                                           {"9", classic::kNoLine},
                                           {"W", classic::kNoLine}}) {
        SCOPED_TRACE(c.token);
        Cells cells = stuckWith({{21, c.token}, {22, c.token}, {23, c.token}});
        int across[7] = {5, 5, 5, 5, 5, 5, 5}, down[8] = {5, 5, 5, 5, 5, 5, 5, 5};
        EXPECT_EQ(classic::ScanLine(cells, 22, across, down), c.code);
        if (c.code == classic::kNoLine) {
            EXPECT_EQ(across[0], 5) << "nothing written for a kind not scanned";
        }
    }
    int across[7], down[8];
    EXPECT_EQ(classic::ScanLine(board(kStuck), 56, across, down), classic::kNoLine);
    EXPECT_EQ(classic::ScanLine(board(kStuck), -1, across, down), classic::kNoLine);
}

TEST(Rules, Neighbours) {
    struct Case {
        int a, b;
        bool neighbours;
    };
    for (const Case& c : std::vector<Case>{{0, 1, true},
                                           {1, 0, true},
                                           {0, 7, true},
                                           {55, 48, true},
                                           {6, 7, false},  // the end of a row and the start of the next
                                           {0, 8, false},
                                           {3, 3, false},
                                           {-1, 0, false},
                                           {55, 56, false},
                                           {49, 56, false}})
        EXPECT_EQ(classic::AreNeighbours(c.a, c.b), c.neighbours) << c.a << " and " << c.b;
}

TEST(Rules, WhichRuleDecidesASwap) {
    using R = classic::SwapRule;
    struct Case {
        int moved, other;
        bool marked;
        R rule;
    };
    for (const Case& c : std::vector<Case>{{3, 4, false, R::Lines},
                                           {3, 4, true, R::TwoSpecials},
                                           {9, 4, true, R::Lines},  // a key is never special
                                           {7, 7, false, R::TwoRainbows},
                                           {7, 2, false, R::Rainbow},
                                           {2, 7, true, R::Rainbow},
                                           {7, 9, false, R::Rainbow},
                                           {-1, 3, false, R::Refused},
                                           {7, -2, false, R::Refused}})
        EXPECT_EQ(classic::RuleOfSwap(c.moved, c.other, c.marked), c.rule) << c.moved << " with " << c.other;
}

TEST(Rules, WhatASwapDoesOnASettledBoard) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> changes;
        int a, b;
        bool marked;
        int result;
    };
    const std::vector<Case> cases = {
        // Row 7 of kStuck is 2 3 1 2 3 1 2: a 3 put at 51 and the 2 at 52 swapped with the 3
        // at 53 makes 3 3 3 in cells 50..52.
        {"a line of three", {{51, "3"}}, 52, 53, false, classic::kThree},
        {"the same from the other side", {{51, "3"}}, 53, 52, false, classic::kThree},
        {"four across", {{51, "3"}, {45, "3"}}, 45, 52, false, classic::kFourAcross},
        {"no line", {}, 51, 52, false, 0},
        {"not neighbours", {{51, "3"}}, 51, 53, false, 0},
        {"the end of a row and the next", {}, 6, 7, false, 0},
        {"a rainbow with anything", {{30, "7"}}, 30, 31, false, 6},
        {"a rainbow with a key", {{30, "7"}, {31, "9"}}, 30, 31, false, 6},
        {"two marked fruit", {}, 30, 31, true, 6},
        {"wood never moves", {{51, "3"}, {52, "W"}}, 51, 52, false, 0},
        {"a rainbow never moves wood", {{30, "7"}, {31, "W"}}, 30, 31, false, 0},
        {"a hole", {{51, "3"}, {52, "."}}, 51, 52, false, 0},
        {"an empty cell", {{51, "3"}, {52, "_"}}, 51, 52, false, 0},
        {"a cell without a piece", {{51, "3"}, {52, "0"}}, 51, 52, false, 0},
    };
    for (const auto& c : cases) {
        Cells cells = stuckWith(c.changes);
        EXPECT_EQ(classic::SwapResult(cells, c.a, c.b, c.marked), c.result) << c.what;
    }
}

TEST(Rules, TheBoardsLookForAMove) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> changes;
        bool move;
    };
    const std::vector<Case> cases = {
        {"stripes that never meet", {}, false},
        // Kind 4, which kStuck lacks, so no other pattern can answer.
        {"k k x k in a row", {{24, "4"}, {25, "4"}, {27, "4"}}, true},
        {"k k _ k: the gap holds nothing to swap", {{24, "4"}, {25, "4"}, {26, "_"}, {27, "4"}}, false},
        {"k k and a k above the next cell", {{24, "4"}, {25, "4"}, {19, "4"}}, true},
        {"k over k and a k beside the cell below", {{17, "4"}, {24, "4"}, {30, "4"}}, true},
        {"k, a gap, k k down a column", {{3, "4"}, {17, "4"}, {24, "4"}}, true},
        {"two on a diagonal with a third beside", {{16, "4"}, {24, "4"}, {30, "4"}}, true},
        {"k k with the third too far", {{24, "4"}, {25, "4"}, {41, "4"}}, false},
        {"a rainbow beside a fruit", {{24, "7"}}, true},
        {"a rainbow walled in by wood", {{24, "7"}, {23, "W"}, {25, "W"}, {17, "W"}, {31, "W"}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(classic::HasPossibleMove(stuckWith(c.changes)), c.move) << c.what;

    Cells keysAndWood = board(
        "9 W 9 W 9 W 9  W 9 W 9 W 9 W  9 W 9 W 9 W 9  W 9 W 9 W 9 W "
        "9 W 9 W 9 W 9  W 9 W 9 W 9 W  9 W 9 W 9 W 9  W 9 W 9 W 9 W");
    EXPECT_FALSE(classic::HasPossibleMove(keysAndWood)) << "keys and wood never make a move";
}

// The board's look for a move reads patterns; on boards one to six changes away from stuck
// (with rainbows, keys, wood, holes and empty cells) it must find a move exactly when some
// swap is accepted, or a board would reshuffle with a move on it, or never reshuffle
// without one; and the swap it names must be one of those.
TEST(Rules, TheLookForAMoveAgreesWithTryingEverySwap) {
    std::mt19937 rng(14);
    int boards = 0, withMove = 0;
    const char* tokens[] = {".", "W", "9", "7", "_", "1", "2", "3", "4"};
    for (int t = 0; t < 20000; ++t) {
        std::vector<std::pair<int, std::string>> changes;
        for (int n = 0; n < 1 + t % 6; ++n)
            changes.emplace_back(static_cast<int>(rng() % 56), tokens[rng() % 9]);
        Cells cells = stuckWith(changes);
        int across[7], down[8];
        bool line = false;
        for (int i = 0; i < classic::kCells; ++i)
            if (cells[static_cast<size_t>(i)].kind >= 1 && classic::ScanLine(cells, i, across, down))
                line = true;
        if (line) continue;  // a settled board has none
        bool any = false;
        for (int a = 0; a < classic::kCells && !any; ++a)
            for (int b : {a + 1, a + 7}) any = any || classic::SwapResult(cells, a, b) > 0;
        ++boards;
        withMove += any;
        ASSERT_EQ(classic::HasPossibleMove(cells), any) << "board " << t;
        // The swap it names (the hint shows it) is one the board accepts.
        if (auto m = classic::FindPossibleMove(cells)) {
            ASSERT_TRUE(classic::AreNeighbours(m->a, m->b)) << "board " << t;
            ASSERT_GT(classic::SwapResult(cells, m->a, m->b), 0)
                << "board " << t << ": " << m->a << "-" << m->b;
        }
    }
    EXPECT_GT(boards, 10000);
    EXPECT_GT(withMove, boards / 10) << "both kinds of board were tried";
    EXPECT_LT(withMove, boards - boards / 10);
}

// The swap's check reads the board as the swap would leave it without changing or copying
// it, and the lab's players search a whole board in one pass. On random boards of few kinds
// (lines of every length, at every edge) with rainbows, keys, wood, holes, empty cells and
// marked fruit, all of it must agree with the plain definition: exchange the two kinds on a
// copy and scan the two cells.
TEST(Rules, TheSwapChecksAgreeWithScanningASwappedCopy) {
    std::mt19937 rng(34);
    const char* tokens[] = {"1", "2", "3", "4", "1", "2", "3", "4", "1", "2", "7", "9", "W", ".", "_", "0"};
    int accepted = 0, lines = 0, specials = 0;
    for (int t = 0; t < 3000; ++t) {
        std::string rows;
        for (int i = 0; i < classic::kCells; ++i) rows += std::string(tokens[rng() % 16]) + " ";
        const Cells cells = board(rows);
        std::array<bool, classic::kCells> marked{};
        for (auto& m : marked) m = rng() % 5 == 0;

        std::vector<classic::Move> expected;
        for (int a = 0; a < classic::kCells; ++a)
            for (int b : {a + 1, a + 7}) {
                if (!classic::AreNeighbours(a, b)) continue;
                const bool both = marked[static_cast<size_t>(a)] && marked[static_cast<size_t>(b)];
                Cells swapped = cells;
                std::swap(swapped[static_cast<size_t>(a)].kind, swapped[static_cast<size_t>(b)].kind);
                int code = 0;
                for (int c : {a, b}) {
                    int acrossCopy[7], downCopy[8], across[7], down[8];
                    const int k = classic::ScanLine(swapped, c, acrossCopy, downCopy);
                    ASSERT_EQ(classic::ScanLineAfterSwap(cells, a, b, c, across, down), k)
                        << "board " << t << ", swap " << a << "-" << b << ", cell " << c;
                    if (k > 0) {
                        ASSERT_EQ(listOf(across, 7), listOf(acrossCopy, 7))
                            << "board " << t << ", cell " << c;
                        ASSERT_EQ(listOf(down, 8), listOf(downCopy, 8)) << "board " << t << ", cell " << c;
                    }
                    code = std::max(code, k);
                }
                const int result = classic::SwapResult(cells, a, b, both);
                const BoardCell &ca = cells[static_cast<size_t>(a)], &cb = cells[static_cast<size_t>(b)];
                const bool pieces = ca.state == 1 && cb.state == 1 && ca.kind != 0 && cb.kind != 0;
                if (pieces && classic::RuleOfSwap(ca.kind, cb.kind, both) == classic::SwapRule::Lines) {
                    ASSERT_EQ(result, code) << "board " << t << ", swap " << a << "-" << b;
                    lines += code > 0;
                } else {
                    specials += result == 6;
                }
                ASSERT_EQ(classic::SwapResult(cells, b, a, both), result) << "either way round";
                if (result > 0) expected.push_back({a, b});
            }
        std::array<classic::Move, classic::kNeighbourPairs> found;
        const int n = classic::AcceptedSwaps(cells, marked, found);
        ASSERT_EQ(std::vector<classic::Move>(found.begin(), found.begin() + n), expected) << "board " << t;
        accepted += n;
    }
    // The boards had both kinds of accepted swap, and refused ones.
    EXPECT_GT(lines, 3000);
    EXPECT_GT(specials, 3000);
    EXPECT_LT(accepted, 3000 * classic::kNeighbourPairs / 2);
}

// The refill's kind with scripted draws: which kind, and how many draws it took (every
// later draw of the game depends on that count).
TEST(Rules, TheRefillsKind) {
    struct Case {
        const char* what;
        std::array<int, 6> kinds;
        std::vector<int> target;
        std::array<int, 5> left;
        long firstDraw;
        std::vector<long> draws;
        int kind;
    };
    const std::vector<Case> cases = {
        {"a score level takes the first filled slot", {4, 2, 3, 5, 0, 0}, {2500}, {}, 0, {4, 1}, 2},
        {"six empty slots fall back to slot r mod 4",
         {3, 0, 0, 0, 0, 0},
         {2500},
         {},
         0,
         {1, 2, 3, 4, 5, 1, 2},
         3},
        {"one draw in three pushes a wanted kind", {4, 2, 3, 5, 0, 0}, {5, 10}, {4}, 3, {0, 0}, 5},
        {"no push when the first draw misses", {4, 2, 3, 5, 0, 0}, {5, 10}, {4}, 4, {0}, 4},
        {"a target met: walk the others until a coin lands even",
         {4, 2, 3, 5, 0, 0},
         {5, 10, 6, 10},
         {0, 3},
         0,
         {1, 0, 1, 2},
         6},
        {"every target met: the level kind stays", {4, 2, 3, 5, 0, 0}, {5, 10, 6, 10}, {0, 0}, 0, {1, 0}, 2},
        {"a rainbow kind makes kind 1", {7, 0, 0, 0, 0, 0}, {2500}, {}, 0, {0}, 1},
        {"no kinds at all: nothing this tick", {0, 0, 0, 0, 0, 0}, {2500}, {}, 0, {0, 0, 0, 0, 0, 0, 0}, 0},
        {"a pushed kind 12 is nothing", {4, 0, 0, 0, 0, 0}, {12, 10}, {4}, 0, {0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::deque<long> draws(c.draws.begin(), c.draws.end());
        int extra = 0;
        engine::setRandomSource([&]() -> long {
            if (draws.empty()) return ++extra, 0;
            long r = draws.front();
            draws.pop_front();
            return r;
        });
        classic::RefillWants wants{c.kinds, c.target, static_cast<int>(c.target.size()), c.left, 3};
        EXPECT_EQ(classic::RefillKind(c.firstDraw, wants), c.kind);
        EXPECT_TRUE(draws.empty()) << draws.size() << " scripted draws left unused";
        EXPECT_EQ(extra, 0) << "drew more than scripted";
    }
    engine::setRandomSource({});
}

}  // namespace
}  // namespace zmtest

namespace zmtest {
namespace {

TEST(BoardRules, WoodNeighboursNeverWrapRoundARow) {
    struct Case {
        int cell;
        std::array<int, 4> hit;  // left, above, below, right
    };
    for (const Case& c : std::vector<Case>{
             {0, {-1, -1, 7, 1}},     // the top left corner
             {6, {5, -1, 13, -1}},    // the end of row 0: not cell 7
             {7, {-1, 0, 14, 8}},     // the start of row 1: not cell 6
             {24, {23, 17, 31, 25}},  // the middle
             {55, {54, 48, -1, -1}},  // the bottom right corner
             {-1, {-1, -1, -1, -1}},
             {56, {-1, -1, -1, -1}},
         }) {
        EXPECT_EQ(classic::WoodNeighbours(c.cell), c.hit) << "cell " << c.cell;
    }
}

TEST(BoardRules, OnlyAPlainFruitCutOnTheBoardHitsWood) {
    struct Case {
        bool wood;
        int type, cell;
        bool hits;
    };
    for (const Case& c : std::vector<Case>{
             {true, 1, 0, true},
             {true, 6, classic::kCells - 1, true},
             {true, 7, 10, false},  // a rainbow
             {true, 9, 10, false},  // a key
             {true, 0, 10, false},
             {true, 3, -1, false},  // a flying piece stands for no cell
             {true, 3, classic::kCells, false},
             {false, 3, 10, false},
         }) {
        EXPECT_EQ(classic::CutHitsWood(c.wood, c.type, c.cell), c.hits)
            << "type " << c.type << " in " << c.cell << (c.wood ? "" : " without wood");
    }
}

TEST(BoardRules, BlockersAreSearchedFromTheCellItselfAndStayInItsRow) {
    // Wood in cells 13 and 20 (the ends of rows 1 and 2), 16 and 44 (column 2).
    Cells cells = stuckWith({{13, "W"}, {16, "W"}, {20, "W"}, {44, "W"}});
    struct Case {
        int cell, direction, across, down;  // direction 1: left and below, 2: right and above
    };
    for (const Case& c : std::vector<Case>{
             {15, 1, -1, -1},
             {15, 2, 16, -1},
             {21, 1, -1, -1},  // the block ending row 2 is not left of row 3's first cell
             {17, 2, 20, -1},
             {9, 2, 13, -1},
             {16, 1, 16, 16},  // the cell itself counts
             {2, 1, -1, 16},
             {23, 1, -1, 44},
             {-1, 1, -1, -1},
         }) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(classic::BlockerAcross(cells, c.cell, c.direction), c.across);
        EXPECT_EQ(classic::BlockerDown(cells, c.cell, c.direction), c.down);
    }
}

// The cells standing where the board puts them: 60 apart, column 0 at x 60, the
// top row's centre at y 580.
Cells placed(Cells cells) {
    for (int i = 0; i < classic::kCells; ++i) {
        cells[static_cast<size_t>(i)].x = 60 + 60 * (i % classic::kColumns);
        cells[static_cast<size_t>(i)].y = 580 - 60 * (i / classic::kColumns);
    }
    return cells;
}

TEST(BoardRules, ABlastIsAimedFromTheCellUnderItsPointAndStopsAtTheNearestBlocks) {
    // Wood in 13 and 20 (the ends of rows 1 and 2), 16 and 44 (column 2), and the corner 0;
    // cell 18 is a hole.
    const Cells cells = placed(stuckWith({{0, "W"}, {13, "W"}, {16, "W"}, {20, "W"}, {44, "W"}, {18, "."}}));
    struct Case {
        const char* name;
        bool wood;
        float x, y;
        int cell, direction, low, high;
    };
    for (const Case& c : std::vector<Case>{
             {"a row, open on the left", true, 60.f + 60 * 1, 580.f - 60 * 2, 15, 0, -1, 16},
             {"a row between two blocks", true, 60.f + 60 * 3, 580.f - 60 * 2, 17, 0, 16, 20},
             {"a column: low is below, high above", true, 60.f + 60 * 2, 580.f - 60 * 3, 23, 1, 44, 16},
             {"a level without wood is never bounded", false, 60.f + 60 * 3, 580.f - 60 * 2, 17, 0, -1, -1},
             // The swap of two specials fires through its own point and passes cell 0.
             {"the point's cell, not the one passed", true, 60.f + 60 * 3, 580.f - 60 * 2, 0, 0, 16, 20},
             {"a point off every centre keeps the cell passed", true, 60.f + 60 * 3, 580.f - 60 * 2 + 30, 17,
              0, 16, 20},
             {"a hole's centre is not a cell", true, 60.f + 60 * 4, 580.f - 60 * 2, 15, 0, -1, 16},
             {"no cell at all: both sides open", true, 60.f + 60 * 3, 580.f - 60 * 2 + 30, -1, 0, -1, -1},
         }) {
        SCOPED_TRACE(c.name);
        const classic::BlastLine line = classic::AimBlast(cells, c.wood, c.x, c.y, c.cell, c.direction);
        EXPECT_EQ(line.low, c.low);
        EXPECT_EQ(line.high, c.high);
        EXPECT_EQ(line.bounded, c.wood);
    }
}

TEST(BoardRules, ABlastsImpulseRunsToTheBlockOrTheWholeReach) {
    const Cells cells = placed(stuckWith({{0, "W"}, {16, "W"}, {20, "W"}, {44, "W"}}));
    struct Case {
        int low, high, direction, side;
        float x, y, reach, time;
    };
    const float rowY = 580.f - 60 * 2;
    for (const Case& c : std::vector<Case>{
             {16, 20, 0, 1, 60.f + 60 * 3, rowY, 60.f, 0.7f * 60.f / 400.f},    // one cell to the left
             {16, 20, 0, 2, 60.f + 60 * 3, rowY, 180.f, 0.7f * 180.f / 400.f},  // three to the right
             {-1, 20, 0, 1, 60.f + 60 * 3, rowY, 400.f, 0.7f},                  // open
             {0, 20, 0, 1, 60.f + 60 * 3, rowY, 400.f, 0.7f},  // the corner cell never bounds a blast
             {16, 20, 0, 1, 60.f + 60 * 2, rowY, 0.f, 0.1f},   // a block in the blast's own cell
             {44, 16, 1, 1, 60.f + 60 * 2, 580.f - 60 * 3, 180.f, 0.7f * 180.f / 400.f},  // a column
             {44, 16, 1, 2, 60.f + 60 * 2, 580.f - 60 * 3, 60.f, 0.7f * 60.f / 400.f},
         }) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " of " << c.low << ".." << c.high);
        const classic::BlastLine line{c.direction, c.x, c.y, c.low, c.high, true};
        EXPECT_FLOAT_EQ(classic::ImpulseReach(cells, line, c.side), c.reach);
        EXPECT_FLOAT_EQ(classic::ImpulseTime(cells, line, c.side), c.time);
    }
    // The end of the move rides the left impulse of a row and the upper one of a column.
    EXPECT_EQ(classic::ImpulseEndSide(0), 1);
    EXPECT_EQ(classic::ImpulseEndSide(1), 2);
}

TEST(BoardRules, ABlastCutsItsFruitOneByOneThenWaitsForTheEndOfTheMove) {
    EXPECT_FLOAT_EQ(classic::BlastCutDelay(1), 0.09f) << "the first fruit is not cut at once";
    EXPECT_FLOAT_EQ(classic::BlastCutDelay(7), 0.63f);
    EXPECT_FLOAT_EQ(classic::BlastEndDelay(0), 0.4f) << "a blast that hits nothing still ends the move";
    EXPECT_FLOAT_EQ(classic::BlastEndDelay(7), 1.1f);
    // The end comes after the last cut, however long the line.
    for (int n = 1; n <= classic::kColumns + classic::kRows; ++n)
        EXPECT_GT(classic::BlastEndDelay(n), classic::BlastCutDelay(n)) << n << " cuts";
}

TEST(BoardRules, ABlastHitsWhatStandsOnItsLineUpToAndIncludingTheBlocks) {
    const Cells cells = placed(stuckWith({{16, "W"}, {20, "W"}, {44, "W"}}));
    auto x = [](int col) { return 60.f + 60.f * static_cast<float>(col); };
    auto y = [](int row) { return 580.f - 60.f * static_cast<float>(row); };
    const classic::BlastLine row{0, x(3), y(2), 16, 20, true};
    const classic::BlastLine open{0, x(3), y(2), 16, 20, false};
    const classic::BlastLine column{1, x(2), y(3), 44, 16, true};
    struct Case {
        const char* name;
        const classic::BlastLine& line;
        float px, py;
        bool hit;
    };
    for (const Case& c : std::vector<Case>{
             {"the block on the left", row, x(2), y(2), true},
             {"the block on the right", row, x(6), y(2), true},
             {"beyond the left block", row, x(1), y(2), false},
             {"a piece between the cells, inside", row, x(4) + 25.f, y(2), true},
             {"a falling piece less than a pixel off the row", row, x(4), y(2) + 0.9f, true},
             {"a falling piece a pixel off the row", row, x(4), y(2) + 1.f, false},
             {"the next row", row, x(4), y(3), false},
             {"without wood the blocks stop nothing", open, x(0), y(2), true},
             {"a column's block below", column, x(2), y(6), true},
             {"below the column's low block", column, x(2), y(7), false},
             {"above the column's high block", column, x(2), y(1), false},
             {"beside the column", column, x(3), y(3), false},
         }) {
        EXPECT_EQ(classic::BlastReaches(cells, c.line, c.px, c.py), c.hit) << c.name;
    }
}

TEST(BoardRules, ACutCountsForTheFirstTargetThatTakesTheFruitOrItsIce) {
    struct Case {
        const char* name;
        std::vector<int> targets;
        int type;
        bool bomb, iced;
        int target;
        bool ice;
    };
    for (const Case& c : std::vector<Case>{
             {"the fruit's own kind", {3, 10, 20, 5}, 3, false, true, 0, false},
             {"a bomb never counts as its fruit: its ice does", {3, 10, 20, 5}, 3, true, true, 1, true},
             {"a bomb on a bare cell counts for nothing", {3, 10, 20, 5}, 3, true, false, -1, false},
             {"another kind's ice", {3, 10, 20, 5}, 4, false, true, 1, true},
             {"ice first in the list goes first", {20, 5, 3, 10}, 3, false, true, 0, true},
             {"a bare cell skips the ice target", {20, 5, 3, 10}, 3, false, false, 1, false},
             {"keys count by their own flight", {15, 2}, 15, false, false, -1, false},
             {"a rainbow kind below 10 counts", {7, 1}, 7, false, false, 0, false},
             {"a half pair is no target", {3}, 3, false, false, -1, false},
             {"no targets", {}, 3, false, true, -1, false},
         }) {
        SCOPED_TRACE(c.name);
        const classic::CutCount got = classic::CutCountsFor(c.targets, c.type, c.bomb, c.iced);
        EXPECT_EQ(got.target, c.target);
        EXPECT_EQ(got.ice, c.ice);
    }
}

TEST(BoardRules, ACutBreaksIceUnlessTheIceWasCountedOrIsTheFirstTarget) {
    struct Case {
        std::vector<int> targets;
        bool iced, counted, breaks;
    };
    for (const Case& c : std::vector<Case>{
             {{3, 10}, true, false, true},
             {{3, 10}, true, true, false},
             {{3, 10}, false, false, false},
             {{20, 5}, true, false, false},  // only a counted cut takes a layer there
             {{3, 10, 20, 5}, true, false, true},
             {{}, true, false, true},
         }) {
        EXPECT_EQ(classic::CutBreaksIce(c.targets, c.iced, c.counted), c.breaks)
            << "first target " << (c.targets.empty() ? -1 : c.targets[0]) << ", iced " << c.iced
            << ", counted " << c.counted;
    }
}

TEST(BoardRules, TheHitTestMeasuresWholePixelsAndReachesStrictlyUnderItsRadius) {
    struct Case {
        const char* name;
        float ax, ay, bx, by, distance;
    };
    for (const Case& c : std::vector<Case>{
             {"fractions are dropped before measuring", 3.9f, 4.9f, 0.f, 0.f, 5.f},
             {"toward zero, not down", -0.9f, 0.f, 0.f, 0.f, 0.f},
             {"a fruit falling between whole pixels", 60.f, 580.7f, 60.f, 580.f, 0.f},
             {"far off the board without overflow", 1e10f, 0.f, 0.f, 0.f, 1e10f},
         }) {
        EXPECT_FLOAT_EQ(classic::HitDistance(c.ax, c.ay, c.bx, c.by), c.distance) << c.name;
    }
    EXPECT_EQ(classic::HitRadius(false, 1.f), classic::kFingerReach) << "a finger's reach is fixed";
    EXPECT_EQ(classic::HitRadius(true, classic::kKnifeStartScale), 60);
    EXPECT_EQ(classic::HitRadius(true, 0.755f), 85) << "the knife's reach is whole pixels, cut down";
    EXPECT_EQ(classic::HitRadius(true, 1.f), 110);
    // A piece exactly a reach away is missed; one pixel nearer is hit.
    EXPECT_FALSE(classic::HitDistance(100.f, 100.f, 100.f, 132.f) <
                 static_cast<float>(classic::HitRadius(false, 0.f)));
    EXPECT_TRUE(classic::HitDistance(100.f, 100.f, 100.f, 131.f) <
                static_cast<float>(classic::HitRadius(false, 0.f)));
}

TEST(BoardRules, AReshuffleGathersFruitAndRainbowsAndSendsHomeEverythingBelowKeys) {
    struct Case {
        int state, kind;
        bool gathered, home;
    };
    for (const Case& c : std::vector<Case>{
             {1, 1, true, true},
             {1, 6, true, true},
             {1, 7, true, true},     // a rainbow is reshuffled too
             {1, 9, false, true},    // a key stays, and is put back on its cell
             {1, 11, false, false},  // nothing from 11 up moves
             {1, -1, false, true},   // wood stays put
             {0, 3, false, false},   // an empty cell has nothing to move
             {-1, 3, false, false},  // nor a hole
         }) {
        BoardCell cell;
        cell.state = c.state;
        cell.kind = c.kind;
        EXPECT_EQ(classic::GatheredByReshuffle(cell), c.gathered)
            << "state " << c.state << " kind " << c.kind;
        EXPECT_EQ(classic::SentHomeByReshuffle(cell), c.home) << "state " << c.state << " kind " << c.kind;
    }
}

TEST(BoardRules, AReshuffledFruitDrawsOneOfTheLeadingKindsMadePlain) {
    struct Case {
        std::array<int, 6> kinds;
        long draw;
        int count, kind, draws;
    };
    for (const Case& c : std::vector<Case>{
             {{2, 4, 5, 0, 0, 0}, 7, 3, 4, 1},  // 7 % 3 picks the second
             {{2, 4, 0, 5, 0, 0}, 3, 2, 4, 1},  // the kinds end at the first 0
             {{1, 2, 3, 4, 5, 6}, 11, 6, 6, 1},
             {{7, 0, 0, 0, 0, 0}, 5, 1, 1, 1},  // 7 wraps onto 1
             {{0, 3, 0, 0, 0, 0}, 5, 0, 0, 0},  // no kinds: no draw
         }) {
        int draws = 0;
        EXPECT_EQ(classic::ReshuffleKindCount(c.kinds), c.count);
        EXPECT_EQ(classic::DrawReshuffleKind(c.kinds, [&] { return ++draws, c.draw; }), c.kind)
            << "draw " << c.draw;
        EXPECT_EQ(draws, c.draws);
    }
}

TEST(BoardRules, OnlyAFruitFromTheTopThreeRowsDrawsForTheShortFlight) {
    struct Case {
        int cell;
        long draw;
        bool isShort;
        int draws;
    };
    for (const Case& c : std::vector<Case>{
             {0, 4, true, 1},
             {20, 4, true, 1},                     // the last cell of the third row
             {20, 5, false, 1},                    // an odd draw keeps the long way
             {21, 4, false, 0},                    // the fourth row never draws
             {-1, 4, false, 0},                    // a sprite that stands for no cell
             {ClassicTag::kIce + 3, 4, false, 0},  // ice flies under its own tag
         }) {
        int draws = 0;
        EXPECT_EQ(classic::ShortFlight(c.cell, [&] { return ++draws, c.draw; }), c.isShort)
            << "cell " << c.cell;
        EXPECT_EQ(draws, c.draws) << "cell " << c.cell;
    }
    EXPECT_FLOAT_EQ(classic::FlightTime(true), classic::kShortFlight);
    EXPECT_FLOAT_EQ(classic::FlightTime(false), classic::kFlight);
}

TEST(BoardRules, ABonusFairyFliesAMillisecondPerWholeUnitFromTheMovesCounter) {
    struct Case {
        float x, y, time;
    };
    for (const Case& c : std::vector<Case>{
             {94.f, 700.f, 0.f},
             {394.f, 300.f, 0.5f},   // 300 across, 400 down
             {60.f, 580.f, 0.124f},  // 124.7 units: the part past the whole one is dropped
             {94.9f, 700.9f, 0.f},   // the fruit's fraction of a pixel too
         }) {
        EXPECT_FLOAT_EQ(classic::FairyFlightTime(c.x, c.y), c.time) << c.x << ", " << c.y;
    }
}

TEST(BoardRules, WhatEachPairOfSpecialsDoes) {
    using classic::PairStep;
    const std::uint8_t A = classic::kMarkerAcross, D = classic::kMarkerDown, T = classic::kMarkerThunder;
    auto unmark = [](bool moved, int marker) { return PairStep{PairStep::Unmark, moved, marker, 0.f, 0}; };
    auto turn = [](int marker) { return PairStep{PairStep::Turn, false, marker, 0.f, 0}; };
    auto cut = [](bool moved) { return PairStep{PairStep::Cut, moved, 0, 0.f, 0}; };
    auto blast = [](float offset, int direction) {
        return PairStep{PairStep::Blast, false, 0, offset, direction};
    };
    auto three = [&](int direction) {
        return std::vector<PairStep>{blast(-60.f, direction), blast(0.f, direction), blast(60.f, direction)};
    };
    auto cat = [](std::vector<PairStep> a, const std::vector<PairStep>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* name;
        std::uint8_t moved, other;
        int combo;
        std::vector<PairStep> steps;
    };
    const std::vector<Case> cases = {
        {"across x across", A, A, 2, {turn(0), cut(false), cut(true)}},
        {"down x down", D, D, 2, {turn(1), cut(false), cut(true)}},
        {"across x down", A, D, 2, {cut(false), cut(true)}},
        {"both x across", static_cast<std::uint8_t>(A | D), A, 2, {turn(0), cut(false), cut(true)}},
        {"thunder x across", T, A, 2, cat({unmark(true, 2), unmark(false, 0)}, three(0))},
        {"down x thunder", D, T, 2, cat({unmark(false, 2), unmark(true, 1)}, three(1))},
        {"thunder x both", T, static_cast<std::uint8_t>(A | D), 2,
         cat(cat({unmark(true, 2), unmark(false, 0)}, three(0)), cat({unmark(false, 1)}, three(1)))},
        {"thunder x thunder",
         T,
         T,
         2,
         {unmark(true, 2), unmark(false, 2), blast(-60.f, 0), blast(-60.f, 1), blast(0.f, 0), blast(0.f, 1),
          blast(60.f, 0), blast(60.f, 1)}},
        {"stripe x nothing", A, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const classic::PairPlan plan = classic::PlanTwoSpecials(c.moved, c.other);
        EXPECT_EQ(plan.combo, c.combo);
        EXPECT_EQ(plan.steps, c.steps);
    }
}

// The gravity scan, one call at a time: what it moves, what it waits for, which cells it
// hands on for a key, and where it stops.
TEST(BoardRules, TheGravityScanMovesOnePieceAndStops) {
    using classic::GravityStep;
    auto down = [](int from, int to) {
        std::vector<int> v;
        for (int i = from; i >= to; --i) v.push_back(i);
        return v;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> changes;
        int swapping;  // the cell whose piece is mid-swap, -1 none
        GravityStep::What what;
        int to, from, column;
        std::vector<int> passed;  // the first occupied cell met (55 here) is never handed on
    };
    const std::vector<Case> cases = {
        {"a full board", {}, -1, GravityStep::Settled, -1, -1, -1, down(54, 0)},
        {"the lowest empty cell takes the piece above",
         {{45, "_"}},
         -1,
         GravityStep::Fall,
         45,
         38,
         -1,
         down(54, 46)},
        {"holes and empty cells are fallen through",
         {{45, "_"}, {38, "."}, {31, "_"}},
         -1,
         GravityStep::Fall,
         45,
         24,
         -1,
         down(54, 46)},
        {"a top row cell is refilled in its column",
         {{3, "_"}},
         -1,
         GravityStep::Refill,
         3,
         -1,
         3,
         down(54, 4)},
        {"a swapping piece above is waited for",
         {{45, "_"}},
         38,
         GravityStep::Wait,
         45,
         38,
         -1,
         down(54, 46)},
        // Under a column of holes nothing can come: the scan goes on to the next cell.
        {"a cell under holes is passed over",
         {{55, "_"}, {48, "."}, {41, "."}, {34, "."}, {27, "."}, {20, "."}, {13, "."}, {6, "."}, {54, "_"}},
         -1,
         GravityStep::Fall,
         54,
         47,
         -1,
         {}},
        // A key still swapping is not handed on; the fruit beside it are.
        {"a swapping key is left alone",
         {{53, "9"}, {45, "_"}},
         53,
         GravityStep::Fall,
         45,
         38,
         -1,
         {54, 52, 51, 50, 49, 48, 47, 46}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cells cells = stuckWith(c.changes);
        const Cells before = cells;
        std::vector<int> passed;
        const GravityStep step = classic::ScanGravity(
            cells, [&](int cell) { return cell == c.swapping; }, [&](int cell) { passed.push_back(cell); });
        EXPECT_EQ(step.what, c.what);
        EXPECT_EQ(step.to, c.to);
        EXPECT_EQ(step.from, c.from);
        EXPECT_EQ(step.column, c.column);
        EXPECT_EQ(passed, c.passed);
        for (int i = 0; i < classic::kCells; ++i) {
            const bool moved = step.what == GravityStep::Fall && (i == c.to || i == c.from);
            if (moved) continue;
            EXPECT_EQ(cells[static_cast<size_t>(i)].state, before[static_cast<size_t>(i)].state) << i;
        }
        if (step.what == GravityStep::Fall) {
            EXPECT_EQ(cells[static_cast<size_t>(c.to)].kind, before[static_cast<size_t>(c.from)].kind);
            EXPECT_EQ(cells[static_cast<size_t>(c.to)].state, 1);
            EXPECT_EQ(cells[static_cast<size_t>(c.from)].state, 0);
            EXPECT_EQ(cells[static_cast<size_t>(c.from)].kind, 0);
        }
    }
}

TEST(BoardRules, TheWinOrLossTestOnTheLevelsNumbers) {
    using classic::Verdict;
    struct Case {
        const char* name;
        bool scoreLevel;
        int score;
        std::array<int, 5> left;
        int targets, moves;
        Verdict verdict;
    };
    for (const Case& c : std::vector<Case>{
             {"score reached with moves left", true, 500, {500}, 0, 4, Verdict::Won},
             {"score reached on the last move", true, 510, {500}, 0, 0, Verdict::Won},
             {"score short, moves left", true, 490, {500}, 0, 1, Verdict::Playing},
             {"score short, no move left", true, 490, {500}, 0, 0, Verdict::OutOfMoves},
             {"every target met", false, 0, {0, 0, 0, 0, 0}, 2, 3, Verdict::Won},
             {"every target met on the last move", false, 0, {0, 0}, 2, 0, Verdict::Won},
             {"one target still wanted", false, 900, {0, 1}, 2, 2, Verdict::Playing},
             {"one target still wanted, no move left", false, 900, {0, 1}, 2, 0, Verdict::OutOfMoves},
             // Only the level's own targets count; what lies beyond them does not.
             {"a count past the targets", false, 0, {0, 0, 7}, 2, 0, Verdict::Won},
         }) {
        EXPECT_EQ(classic::TargetVerdict(c.scoreLevel, c.score, c.left, c.targets, c.moves), c.verdict)
            << c.name;
    }
}

TEST(BoardRules, CutsScoreMoreTheLongerALineCheckRuns) {
    const std::vector<std::pair<int, int>> ladder = {{1, 10},  {4, 10},  {5, 20},  {9, 20},
                                                     {10, 30}, {24, 50}, {25, 60}, {99, 60}};
    for (const auto& [count, value] : ladder) EXPECT_EQ(classic::CutValue(count), value) << count;
    EXPECT_TRUE(classic::CutScores(6));
    EXPECT_TRUE(classic::CutScores(9));
    EXPECT_FALSE(classic::CutScores(99));
}

TEST(BoardRules, TutorialStepsAfterAScoringMove) {
    // (steps the level has, steps not shown yet) -> the step shown now
    const std::vector<std::array<int, 3>> cases = {{1, 0, 0}, {2, 1, 2}, {2, 0, 0},
                                                   {3, 2, 2}, {3, 1, 3}, {3, 0, 0}};
    for (const auto& [count, left, step] : cases)
        EXPECT_EQ(classic::TutorialStepAfterMove(count, left), step)
            << count << " steps, " << left << " left";
}

TEST(BoardRules, AGroundPatchIsUncoveredOnceNoCellOfItsBlockIsIced) {
    // Patches centred on 9 (row 1, column 2) and 12 (row 1, column 5); 40 a third one.
    Cells cells = stuckWith({});
    for (int c : {9, 12, 40}) cells[static_cast<size_t>(c)].cube = 5;
    struct Case {
        const char* name;
        std::set<int> ice;
        std::vector<int> uncovered;
    };
    for (const Case& c : std::vector<Case>{
             {"no ice", {}, {9, 12, 40}},
             {"ice on a corner of one block", {17}, {12, 40}},  // 17 is row 2, column 3: 9's block
             {"ice just outside the blocks", {14, 27}, {9, 12, 40}},
             {"ice on a centre", {40}, {9, 12}},
         }) {
        SCOPED_TRACE(c.name);
        Cells board = cells;
        std::vector<int> got;
        classic::UncoverGround(
            board, [&](int cell) { return c.ice.count(cell) > 0; }, [&](int cell) { got.push_back(cell); });
        EXPECT_EQ(got, c.uncovered);
        for (int centre : {9, 12, 40}) {
            const bool done = std::find(got.begin(), got.end(), centre) != got.end();
            EXPECT_EQ(board[static_cast<size_t>(centre)].cube, done ? 0 : 5) << centre;
        }
    }
}

TEST(BoardRules, TheFlyDotIsAPlainFruitOnTheDiagonal) {
    Cells cells = stuckWith({{0, "9"}, {8, "7"}, {16, "W"}});
    std::vector<long> draws = {0, 1, 2, 3};  // cells 0 (a key), 8 (a rainbow), 16 (wood), 24
    size_t next = 0;
    auto draw = [&] { return draws[next++ % draws.size()]; };
    EXPECT_EQ(classic::PickFlyDot(cells, draw, [](int) { return true; }), 24);
    EXPECT_EQ(next, 4u);
    // 24 striped: every draw misses, twenty of them.
    next = 0;
    EXPECT_EQ(classic::PickFlyDot(cells, draw, [](int c) { return c != 24; }), -1);
    EXPECT_EQ(next, 20u);
    // A draw of 7 or more wraps round to the diagonal's start.
    draws = {11};  // 11 mod 7 = 4: cell 32
    next = 0;
    EXPECT_EQ(classic::PickFlyDot(cells, draw, [](int) { return true; }), 32);
}

TEST(BoardRules, BlastTimeFiresTheFirstRainbowOrThunderFruitThenMakesFairies) {
    const Cells rainbowAt30 = stuckWith({{30, "7"}, {5, "_"}});
    EXPECT_EQ(classic::FirstBonusSpecial(rainbowAt30, [](int) { return false; }), 30);
    EXPECT_EQ(classic::FirstBonusSpecial(rainbowAt30, [](int c) { return c == 12 || c == 40; }), 12);
    // An empty cell's piece is not asked about; nothing to fire gives -1.
    EXPECT_EQ(classic::FirstBonusSpecial(stuckWith({{5, "_"}}), [](int c) { return c == 5; }), -1);

    EXPECT_EQ(classic::BonusFairies(7), 3);
    EXPECT_EQ(classic::BonusFairies(2), 2);
    int draws = 0;
    auto odd = [&] { return ++draws, 3L; };
    auto even = [&] { return ++draws, 4L; };
    EXPECT_EQ(classic::BonusFairyBase(0, odd), ClassicTag::kFairyAcross);
    EXPECT_EQ(classic::BonusFairyBase(1, odd), ClassicTag::kFairyDown);
    EXPECT_EQ(draws, 0) << "only the third fairy draws";
    EXPECT_EQ(classic::BonusFairyBase(2, odd), ClassicTag::kFairyDown);
    EXPECT_EQ(classic::BonusFairyBase(2, even), ClassicTag::kFairyAcross);
    EXPECT_EQ(draws, 2);
}

TEST(BoardRules, ARunOfFourLeavesAStripeAcrossItself) {
    const std::uint8_t none = 0, A = classic::kMarkerAcross, D = classic::kMarkerDown;
    struct Case {
        int code;
        std::uint8_t markers;
        int stripe;
    };
    for (const Case& c : std::vector<Case>{
             {classic::kFourAcross, none, ClassicTag::kStripeDown},  // four in a row: a down stripe
             {classic::kFourDown, none, ClassicTag::kStripeAcross},
             {classic::kFourAcross, D, ClassicTag::kStripeAcross},  // it has that one: the other
             {classic::kFourDown, A, ClassicTag::kStripeDown},
             {classic::kFourAcross, A, ClassicTag::kStripeDown},
             {classic::kFourDown, static_cast<std::uint8_t>(A | D), -1},  // nothing left to take
             {classic::kThree, none, -1},
             {classic::kFiveOrMore, none, -1},
         }) {
        EXPECT_EQ(classic::StripeForRun(c.code, c.markers), c.stripe) << c.code << " on " << int(c.markers);
    }
}

TEST(BoardRules, ANewFruitDrawsItsBombThenItsLockThenTheBombsCount) {
    struct Case {
        const char* name;
        int bombRate, lockRate;
        std::vector<long> draws;
        bool shows;
        bool bomb, lock;
        int count;
        size_t used;
    };
    for (const Case& c : std::vector<Case>{
             {"no rates: no draw", 0, 0, {}, true, false, false, -1, 0},
             {"a bomb, not locked", 4, 3, {8, 1, 9}, true, true, false, 18, 3},  // 9 mod 6 + 15
             {"locked, no bomb", 4, 3, {5, 6}, true, false, true, -1, 2},
             {"lock rate only", 0, 2, {4}, true, false, true, -1, 1},
             // Nothing could show it: the lock's draw is still taken, the count's is not.
             {"a bomb that cannot show", 4, 3, {8, 3, 7}, false, true, false, -1, 2},
         }) {
        SCOPED_TRACE(c.name);
        size_t next = 0;
        bool shownAsBomb = false;
        const classic::RefillPiece p = classic::DrawRefillPiece(
            c.bombRate, c.lockRate, [&] { return c.draws.at(next++); },
            [&](bool bomb) {
                shownAsBomb = bomb;
                return c.shows;
            });
        EXPECT_EQ(p.bomb, c.bomb);
        EXPECT_EQ(shownAsBomb, c.bomb) << "the picture is chosen after the bomb's draw";
        EXPECT_EQ(p.lock, c.lock);
        EXPECT_EQ(p.bombCount, c.count);
        EXPECT_EQ(next, c.used);
    }
}

}  // namespace
}  // namespace zmtest
